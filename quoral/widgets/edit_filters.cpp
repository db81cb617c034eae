/*
 * Decides whether a text can stand as a number, unit by unit and without converting it, so size
 * and range are not checked. The four filters differ only in whether they skip a leading minus
 * sign and whether they allow a separator.
 */
#include "quoral/widgets/edit.h"

namespace quoral {
namespace {

// Only the ASCII digits count; digits of other scripts are refused.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(char16_t c) { return c == u'.' || c == u','; }

// Digits, with at most one separator when allowed, from the given unit on.
bool digitsFrom(const std::u16string& text, size_t from, bool separatorAllowed)
{
    int separators = 0;
    for (size_t i = from; i < text.size(); ++i) {
        if (separatorAllowed && isSeparator(text[i])) {
            // Full stop and comma share one count, so 1,234.5 is refused.
            if (++separators > 1)
                return false;
        } else if (!isDigit(text[i])) {
            return false;
        }
    }
    return true;
}

// A minus sign is skipped only at the front; anywhere else it fails the digit test.
size_t afterSign(const std::u16string& text) { return !text.empty() && text[0] == u'-' ? 1 : 0; }

} // namespace

bool IntegerFilter::accept(const std::u16string& text) const
{
    return digitsFrom(text, afterSign(text), false);
}

bool UnsignedIntegerFilter::accept(const std::u16string& text) const
{
    return digitsFrom(text, 0, false);
}

bool FloatFilter::accept(const std::u16string& text) const
{
    return digitsFrom(text, afterSign(text), true);
}

bool UnsignedFloatFilter::accept(const std::u16string& text) const
{
    return digitsFrom(text, 0, true);
}

const IntegerFilter& integerFilter()
{
    // Built on the first call and kept until the program ends, so an Edit can hold its address.
    static const IntegerFilter filter;
    return filter;
}

const UnsignedIntegerFilter& unsignedIntegerFilter()
{
    static const UnsignedIntegerFilter filter;
    return filter;
}

const FloatFilter& floatFilter()
{
    static const FloatFilter filter;
    return filter;
}

const UnsignedFloatFilter& unsignedFloatFilter()
{
    static const UnsignedFloatFilter filter;
    return filter;
}

} // namespace quoral
