// Qt and the libraries under it keep some allocations for the life of the process; the leak checker of the
// sanitizer build must not count them as ours. Compiled into every test program that loads Qt, because the
// environment of tests found by gtest_discover_tests cannot carry a second variable reliably.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6Core\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Widgets\n"
           "leak:libfontconfig\n"
           "leak:libfreetype\n"
           "leak:libglib\n"
           "leak:libdbus\n";
}
