/* Stand-in address probe: answers as the test's script says. */
#include "standin_script.h"

#include <stdint.h>

/* Logs its arguments first, then replays the script. Each "holvik" line overwrites both the result
   and the address, so the last one wins, and the address is cut to at most 15 characters plus a
   zero. Without a script it returns 1 and leaves the address untouched. */
__attribute__((visibility("default"))) int32_t HolvikQuery(int32_t language, const char* program,
                                                           const char* config, char* address, int32_t zero) {
    FILE* calls = standin_open("TAVRIN_STANDIN_CALLS", "a");
    if (calls) {
        fprintf(calls, "HolvikQuery %d %s %s %d\n", (int)language, program, config, (int)zero);
        fclose(calls);
    }
    int result = 1;
    FILE* script = standin_open("TAVRIN_STANDIN_SCRIPT", "r");
    if (!script) return result;
    char line[256], word[64];
    while (fgets(line, sizeof line, script)) {
        if (sscanf(line, "holvik %d %63s", &result, word) == 2) standin_text(address, 16, word);
    }
    fclose(script);
    return result;
}
