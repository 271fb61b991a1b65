/* A library of the right name that lacks the function asked for. */
__attribute__((visibility("default"))) int StandInSomethingElse(void) {
    return 0;
}
