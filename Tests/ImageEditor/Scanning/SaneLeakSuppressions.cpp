// SANE's test backend loses its read buffer when a scan ends in a fault or
// is cancelled (it never frees a buffer it no longer points at). That is the
// backend's own loss, not the scanner layer's: the leak check of this test
// program passes over allocations made inside the backend. The backend is
// kept loaded by the tests so that those allocations can be told apart.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsane-test.so\n";
}
