/* Stand-in adapter lister: fills the rows the test's script gives. */
#include "standin_script.h"

#include <stdint.h>

__attribute__((visibility("default"))) int32_t Pessar(char** table) {
    FILE* calls = standin_open("TAVRIN_STANDIN_CALLS", "a");
    if (calls) {
        fprintf(calls, "Pessar\n");
        fclose(calls);
    }
    /* These are the buffer sizes for the five texts of each row. The table is read as rows of five
       pointers, so the caller must give buffers at least this large. */
    static const size_t sizes[5] = {256, 10, 256, 16, 16};
    int rows = 0, count = -1;
    FILE* script = standin_open("TAVRIN_STANDIN_SCRIPT", "r");
    if (!script) return 0;
    char line[256], local[64], peer[64];
    while (fgets(line, sizeof line, script)) {
        if (sscanf(line, "count %d", &count) == 1) continue;
        /* "row" lines past the tenth are skipped, and so is any malformed line. */
        if (sscanf(line, "row %63s %63s", local, peer) != 2 || rows == 10) continue;
        char** row = table + rows * 5;
        snprintf(row[0], sizes[0], "Stand-in adapter %d", rows);
        snprintf(row[1], sizes[1], "eth");
        snprintf(row[2], sizes[2], "{stand-in-%d}", rows);
        standin_text(row[3], sizes[3], local);
        standin_text(row[4], sizes[4], peer);
        ++rows;
    }
    fclose(script);
    /* A "count" line replaces the returned count, and the last such line wins. So "count 0"
       reports no adapters even when rows were filled. */
    return count >= 0 ? count : rows;
}
