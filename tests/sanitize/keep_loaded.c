/* Preloaded in the sanitizer runs: libraries stay loaded to the end of the
 * process. SDL unloads the GL driver and the X libraries when it shuts down
 * at exit, and what only their globals held would then show as leaks of
 * nameless modules, which the suppressions cannot name. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
