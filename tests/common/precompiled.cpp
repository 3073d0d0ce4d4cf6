// The one file of kest_test_pch (tests/CMakeLists.txt), the target that
// precompiles GoogleTest's header for every test executable: a target needs a
// file of its own to compile, and this one adds nothing to the header.
