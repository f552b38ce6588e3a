/*
 * Builds text from a format in one pass: plain characters are copied, while a directive is parsed,
 * turned into a field, padded on the left to its width and appended. Arguments are taken in the
 * order and type the directives name, so the caller must pass matching ones.
 */
#include "text/Formatted.h"

#include <cstdarg>

static_assert(sizeof(long) == sizeof(int), "%ld is read as an int: a long is 32 bits on Windows");

namespace {

std::wstring Digits(unsigned long long value)
{
    // The largest 64-bit value has 20 digits, so 24 places are enough; they are filled from the
    // end.
    wchar_t digits[24];
    wchar_t *start = digits + sizeof digits / sizeof digits[0];
    do {
        *--start = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    return std::wstring(start, digits + sizeof digits / sizeof digits[0]);
}

}  // namespace

std::wstring NumberText(long long value)
{
    // Negating as unsigned also works for the smallest long long, whose positive value does not
    // fit the signed type.
    return value < 0 ? L"-" + Digits(0ULL - static_cast<unsigned long long>(value))
                     : Digits(static_cast<unsigned long long>(value));
}

std::wstring Formatted(const wchar_t *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::wstring text;
    for (const wchar_t *p = format; *p; ++p) {
        if (*p != L'%') {
            text += *p;
            continue;
        }
        const wchar_t *directive = p++;
        const bool zeros = *p == L'0';
        unsigned width = 0;
        for (; *p >= L'0' && *p <= L'9'; ++p)
            width = width * 10 + (*p - L'0');
        int length = -1;
        if (p[0] == L'.' && p[1] == L'*') {
            length = va_arg(arguments, int);
            p += 2;
        }
        if (*p == L'l')
            ++p;
        std::wstring field;
        switch (*p) {
        case L'%':
            field = L"%";
            break;
        case L's': {
            const wchar_t *s = va_arg(arguments, const wchar_t *);
            field = !s ? L"(null)" : length >= 0 ? std::wstring(s, static_cast<size_t>(length)) : std::wstring(s);
            break;
        }
        case L'c':
            field = static_cast<wchar_t>(va_arg(arguments, int));  // a wide character is promoted to int
            break;
        case L'd':
            field = NumberText(va_arg(arguments, int));
            break;
        case L'u':
            field = NumberText(va_arg(arguments, unsigned));
            break;
        default:  // not ours, or the format's end: written as it stands
            field.assign(directive, *p ? p + 1 : p);
            // Steps back from the terminating zero, so that the loop's ++p lands on it again and
            // not beyond it.
            if (!*p)
                --p;
            width = 0;
            break;
        }
        if (field.size() < width) {
            // Zeros go behind a minus sign, spaces before it: -5 becomes "-005" with "%04d" and "
            // -5" with "%4d".
            const size_t sign = zeros && field[0] == L'-' ? 1 : 0;
            field.insert(sign, width - field.size(), zeros ? L'0' : L' ');
        }
        text += field;
    }
    va_end(arguments);
    return text;
}
