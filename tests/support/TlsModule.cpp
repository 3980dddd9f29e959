// A library with thread-local storage of its own, loaded at run time the way
// the GL driver is: its block is allocated on a thread's first access.
extern "C" {
thread_local long bodyguard_test_tls[2];
long* bodyguard_test_tls_slot() { return bodyguard_test_tls; }
}
