// The standard library reports a misuse (a string or vector grown past its largest size, an
// index out of range) by throwing logic_error and its kin. Nothing in this program catches those,
// so each ends in std::terminate; these definitions go there at once. They take the place of the
// library's own, which would bring in the exception classes, their copy-on-write string (a
// second string implementation) and what that pulls in: 66 KB of the program. Exceptions that
// something may catch keep their type.
#include <bits/functexcept.h>

#include <exception>
#include <new>

namespace std {

void __throw_bad_alloc()
{
    throw bad_alloc();
}

void __throw_bad_array_new_length()
{
    throw bad_array_new_length();
}

void __throw_logic_error(const char *)
{
    terminate();
}

void __throw_length_error(const char *)
{
    terminate();
}

void __throw_out_of_range(const char *)
{
    terminate();
}

void __throw_out_of_range_fmt(const char *, ...)
{
    terminate();
}

void __throw_invalid_argument(const char *)
{
    terminate();
}

} // namespace std
