// What std::terminate does in this program: end at once. The runtime's default handler writes
// the exception's demangled type name to stderr, which a GUI program does not have, and its
// name demangler is one of the largest parts of the runtime that would be linked in.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
} // namespace __gnu_cxx
