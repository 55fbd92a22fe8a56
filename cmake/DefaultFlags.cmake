# Read by project() before the flag caches are first filled, so that a build
# tree configured anew starts from these; a -DCMAKE_CXX_FLAGS_DEBUG=... on the
# command line still wins.
#
# Debug trees carry line tables only: backtraces and breakpoints by line still
# work, while full debug info makes every object about half again as large for
# the clean build to write and the test binaries to link. Configure with
# -DCMAKE_CXX_FLAGS_DEBUG=-g to inspect local variables.
set(CMAKE_C_FLAGS_DEBUG_INIT "-g1")
set(CMAKE_CXX_FLAGS_DEBUG_INIT "-g1")
