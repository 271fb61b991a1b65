// Pessar.so: the adapter lister. Fills at most the ten rows of the caller's
// table and never writes past a buffer.
#include "probes/adapter_list.h"
#include "probes/probe_api.h"
#include "probes/text_field.h"

extern "C" __attribute__((visibility("default"))) int32_t Pessar(char** table) {
    if (!table) return 0;
    std::vector<AdapterRow> adapters = ListAdapters();
    int32_t filled = 0;
    for (const AdapterRow& a : adapters) {
        if (filled == kPessarRows) break;
        char** row = table + filled * kPessarFields;
        const std::string* texts[kPessarFields] = {&a.name, &a.kind, &a.description, &a.localAddress,
                                                   &a.peerAddress};
        for (int f = 0; f < kPessarFields; ++f) CopyToField(row[f], kPessarFieldSizes[f], *texts[f]);
        ++filled;
    }
    return filled;
}
