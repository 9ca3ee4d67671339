/*
 * Converts between C values and Pascal strings, which hold their length in byte 0 and their text
 * from byte 1, so 255 bytes is the longest text they can carry.
 */
#include <cstdint>
#include <cstring>

#include "TextUtils.h"
#include "platform/MacRoman.h"

void NumToString(long theNum, Str255 theString)
{
    // Work on the magnitude as unsigned so the most negative long has one.
    unsigned long magnitude =
        theNum < 0 ? 0ul - static_cast<unsigned long>(theNum) : static_cast<unsigned long>(theNum);
    unsigned char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<unsigned char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    unsigned char length = 0;
    if (theNum < 0)
        theString[++length] = '-';
    // The digits were stored lowest first, 120 as '0', '2', '1', so they are copied back to front.
    while (count > 0)
        theString[++length] = digits[--count];
    theString[0] = length;
}

void StringToNum(ConstStr255Param theString, long* theNum)
{
    if (theNum == nullptr)
        return;
    if (theString == nullptr) {
        *theNum = 0;
        return;
    }
    const unsigned length = theString[0];
    unsigned i = 1;
    bool negative = false;
    if (length >= 1 && (theString[1] == '-' || theString[1] == '+')) {
        negative = theString[1] == '-';
        i = 2;
    }
    uint32_t value = 0;  // unsigned: wrap-around is the defined Mac OS result
    // The low four bits are the digit: '7' (0x37) gives 7, and any other character counts too, 'A'
    // (0x41) as 1.
    for (; i <= length; ++i)
        value = value * 10u + (theString[i] & 0x0Fu);
    if (negative)
        value = ~value + 1u;
    *theNum = static_cast<int32_t>(value);
}

void CopyPascalStringToC(ConstStr255Param src, char* dst)
{
    if (src == nullptr || dst == nullptr)
        return;
    const unsigned length = src[0];
    // memmove allows dst and src to overlap; dst needs room for length + 1 bytes, at most 256.
    std::memmove(dst, src + 1, length);
    dst[length] = '\0';
}

void CopyCStringToPascal(const char* src, Str255 dst)
{
    if (src == nullptr || dst == nullptr)
        return;
    macsys::SetStr255(std::string_view(src, strnlen(src, 255)), dst);
}
