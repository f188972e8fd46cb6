// Exports a function under its plain C name for LibraryTest.cpp to look up.
extern "C" int LoaderProbeAnswer() {
    return 42;
}
