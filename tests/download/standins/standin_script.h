/* Scripted answers for the stand-in probe libraries. The test writes a script
 * file and names it in TAVRIN_STANDIN_SCRIPT; each call is appended to the file
 * named in TAVRIN_STANDIN_CALLS so that tests can see what was called, and how.
 *
 * Script lines:
 *   holvik RESULT ADDRESS   what HolvikQuery returns and writes ("-" for "")
 *   row LOCAL PEER          one adapter row, in order ("-" for "")
 *   count N                 what Pessar returns (default: the number of rows)
 */
#ifndef STANDIN_SCRIPT_H
#define STANDIN_SCRIPT_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static FILE* standin_open(const char* variable, const char* mode) {
    const char* path = getenv(variable);
    return path ? fopen(path, mode) : NULL;
}

static void standin_text(char* out, size_t size, const char* word) {
    if (strcmp(word, "-") == 0) word = "";
    size_t n = strlen(word);
    if (n >= size) n = size - 1;
    memcpy(out, word, n);
    out[n] = '\0';
}

#endif
