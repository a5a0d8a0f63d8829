// Preloaded into a test's child process to make std::random_device give the
// same number every time, so that every process draws the same sequence of
// random names: a second process's first name clashes with the first one's.
//
// std::random_device's call operator is inline and calls this exported
// member of libstdc++ (by its mangled name), which the preload replaces.
extern "C" unsigned int _ZNSt13random_device9_M_getvalEv(void*) { return 20261225u; }
