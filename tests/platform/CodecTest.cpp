/*
 * Holds the hash, base64 and zlib functions to known answers, round trips and the refusal of
 * malformed input. A round trip alone would also pass if encoder and decoder shared a mistake, so
 * fixed answers stand beside it. Bytes travel in std::string, and literals that contain a zero
 * byte are given their length. Decoders return an empty optional for bad input, which the tests
 * check before they dereference the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Codec.h"

using namespace platform;

TEST(Codec, Md5KnownAnswers) {
    // RFC 1321 test suite.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The last two inputs, 62 and 80 bytes, each need a second 64-byte block: 62 bytes leave no
    // room for the padding byte and the 8-byte length.
    for (const auto& c : cases) EXPECT_EQ(c.out, md5Hex(c.in)) << c.in;
}

TEST(Codec, Sha256AndHmacKnownAnswers) {
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", sha256Hex(""));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", sha256Hex("abc"));
    // RFC 4231 test cases 1 and 2.
    EXPECT_EQ("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
              hmacSha256Hex(std::string(20, '\x0b'), "Hi There"));
    EXPECT_EQ("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
              hmacSha256Hex("Jefe", "what do ya want for nothing?"));
    // Test case 6: a key longer than the block.
    EXPECT_EQ("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
              hmacSha256Hex(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"));
    // hmacSha256 gives the 32 raw bytes, hmacSha256Hex the same value as text.
    EXPECT_EQ(32u, hmacSha256("k", "d").size());
    EXPECT_EQ(toHex(hmacSha256("k", "d")), hmacSha256Hex("k", "d"));
    // Two lower-case digits per byte: the leading zero is kept, and bytes above 0x7f are not
    // sign-extended.
    EXPECT_EQ("00ff10ab", toHex(std::string("\x00\xff\x10\xab", 4)));
}

TEST(Codec, Base64KnownAnswers) {
    // RFC 4648 section 10.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, base64Encode(c.in)) << c.in;
        auto back = base64Decode(c.out);
        ASSERT_TRUE(back) << c.out;
        EXPECT_EQ(c.in, *back);
    }
}

TEST(Codec, Base64LineBreaksEvery76Characters) {
    std::string data;
    // The cast keeps the low 8 bits. As 7 is odd, the first 256 steps already produce each byte
    // value once.
    for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7);
    std::string flat = base64Encode(data);
    std::string broken = base64Encode(data, true);
    ASSERT_EQ(400u, flat.size());
    EXPECT_EQ(flat.find('\n'), std::string::npos);
    // 400 characters: five full lines of 76 and one of 20, no break at the end.
    ASSERT_EQ(405u, broken.size());
    // Each line with its break takes 77 characters, so break n sits at 77n - 1: 76, 153 and so on
    // up to 384.
    for (size_t pos : {76u, 153u, 230u, 307u, 384u}) EXPECT_EQ('\n', broken[pos]) << pos;
    EXPECT_NE('\n', broken.back());
    // 57 bytes encode to 76 characters, one full line, and a break comes only between lines.
    EXPECT_EQ(base64Encode(std::string(57, 'x')), base64Encode(std::string(57, 'x'), true)); // exactly 76
    auto back = base64Decode(broken);
    ASSERT_TRUE(back);
    EXPECT_EQ(data, *back);
    auto crlf = base64Decode("Zm9v\r\nYmFy");
    ASSERT_TRUE(crlf);
    EXPECT_EQ("foobar", *crlf);
}

TEST(Codec, Base64DecodeRejectsBadText) {
    // Covers foreign characters, a space, padding in the middle, the wrong amount of padding, the
    // URL alphabet, and a single character left over, which holds 6 bits and so no whole byte.
    for (const char* bad : {"Zm9v!", "Zm 9v", "Zm9=v", "Z", "Zm9vY", "Zg===", "Zg=", "Zm9v-_"}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
    // Padding may be left out entirely, though "Zg=" with half of it is refused above.
    auto unpadded = base64Decode("Zg");
    ASSERT_TRUE(unpadded);
    EXPECT_EQ("f", *unpadded);
}

TEST(Codec, Base64UrlHasNoPaddingAndItsOwnAlphabet) {
    // The first three bytes split into the 6-bit values 62, 63, 62, 63, the two places where the
    // alphabets differ.
    std::string data("\xfb\xff\xbf\x00", 4);
    EXPECT_EQ("+/+/AA==", base64Encode(data));
    EXPECT_EQ("-_-_AA", base64UrlEncode(data));
    auto back = base64UrlDecode("-_-_AA");
    ASSERT_TRUE(back);
    EXPECT_EQ(data, *back);
    EXPECT_FALSE(base64UrlDecode("+/+/AA"));
    // Unlike base64Decode, the URL form does not skip line breaks.
    EXPECT_FALSE(base64UrlDecode("-_-_\nAA"));
}

TEST(Codec, ZlibRoundTripIsAnRfc1950Stream) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += "block " + std::to_string(i % 97) + "\n";
    std::string packed = zlibCompress(data);
    // A zlib stream has a 2-byte header and a 4-byte checksum, and the header is read below.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_LT(packed.size(), data.size() / 10);
    // zlib header: deflate method, window, and the check bits.
    EXPECT_EQ(0x78, static_cast<unsigned char>(packed[0]));
    // The two header bytes, read as one big-endian number, must divide by 31: 0x789c is 30876, or
    // 31 * 996.
    EXPECT_EQ(0, ((static_cast<unsigned char>(packed[0]) << 8) | static_cast<unsigned char>(packed[1])) % 31);
    auto back = zlibUncompress(packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(data, *back);

    auto empty = zlibUncompress(zlibCompress(""));
    ASSERT_TRUE(empty);
    EXPECT_EQ("", *empty);
    // A known stream made by another zlib: "hello".
    auto hello = zlibUncompress(std::string("\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15", 13));
    ASSERT_TRUE(hello);
    EXPECT_EQ("hello", *hello);
}

TEST(Codec, ZlibUncompressRefusesBadStreams) {
    std::string data(50000, 'a');
    // i is a multiple of 13, so i % 26 is 0 or 13 and the bytes written are 'a' or 'n' in turn.
    for (size_t i = 0; i < data.size(); i += 13) data[i] = static_cast<char>('a' + i % 26);
    std::string packed = zlibCompress(data);

    EXPECT_FALSE(zlibUncompress(""));
    EXPECT_FALSE(zlibUncompress("not a zlib stream"));
    EXPECT_FALSE(zlibUncompress(packed.substr(0, packed.size() / 2))) << "cut short";
    EXPECT_FALSE(zlibUncompress(packed.substr(0, packed.size() - 1))) << "checksum cut";
    std::string damaged = packed;
    // This lies in the 4-byte checksum at the end, so the compressed data is intact and only
    // comparing the checksum can reveal the damage.
    damaged[damaged.size() - 2] ^= 0x40; // checksum
    EXPECT_FALSE(zlibUncompress(damaged));
    EXPECT_FALSE(zlibUncompress(packed + "x")) << "trailing garbage";
    // The limit is inclusive: exactly data.size() bytes succeed below, while one byte less fails.
    EXPECT_FALSE(zlibUncompress(packed, data.size() - 1)) << "over the output limit";
    auto exact = zlibUncompress(packed, data.size());
    ASSERT_TRUE(exact);
    EXPECT_EQ(data, *exact);
    // A raw deflate stream without the zlib wrapper is not accepted.
    EXPECT_FALSE(zlibUncompress(packed.substr(2, packed.size() - 6)));
}
