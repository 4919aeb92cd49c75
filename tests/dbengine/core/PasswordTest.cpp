/*
 * Checks how a password object derives a digest, a check value and a cipher context from a text,
 * and how it judges later candidates against them. The tests call Initialize first, since the
 * comparisons and MakeCheckValue depend on what it sets up. Only the last test supplies a session;
 * it counts how often the cipher callback registered with that session's engine runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataPassword.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/util/QdbBlowfish.h"
#include "dbengine/util/QdbMD5.h"

using namespace qdb;

namespace {

// Uses a separate password object and returns the digest by value, so a check value shares no
// state with the object later tested against it.
TMD5Digest CheckValueOf(const char* password) {
    TDataPassword p(nullptr);
    p.Initialize(password);
    return p.MakeCheckValue();
}

}  // namespace

TEST(TDataPassword, CheckValueIsTheDigestEncryptedWithItsOwnKey) {
    TDataPassword password(nullptr);
    password.Initialize("Kassa2024");
    EXPECT_EQ(password.Password(), "Kassa2024");
    EXPECT_EQ(password.Digest(), MD5String("Kassa2024"));
    EXPECT_EQ(password.CipherContextSize(), kCryptoContextSize);

    // Rebuilds the expected value by hand: the MD5 digest is encrypted in place, under a Blowfish
    // context keyed with the same password.
    TBlowfishData reference;
    BFInitPassword(reference, "Kassa2024");
    TMD5Digest expected = MD5String("Kassa2024");
    BFEncryptBuffer(reference, expected.data(), expected.size());
    EXPECT_EQ(password.MakeCheckValue(), expected);
    EXPECT_NE(password.MakeCheckValue(), password.Digest());
}

TEST(TDataPassword, OnlyTheSamePasswordAcceptsACheckValue) {
    const TMD5Digest check = CheckValueOf("Salasana");
    struct Case {
        const char* password;
        bool accepted;
    };
    // Near misses around "Salasana": other case, one trailing space, one letter short, and empty.
    const Case cases[] = {
        {"Salasana", true}, {"salasana", false}, {"SALASANA", false}, {"Salasana ", false},
        {"Salasan", false}, {"", false},         {"x", false},
    };
    for (const Case& c : cases) {
        TDataPassword password(nullptr);
        password.Initialize(c.password);
        EXPECT_EQ(password.CompareDigest(check), c.accepted) << c.password;
    }
}

TEST(TDataPassword, PasswordsDifferingInCaseAreDifferent) {
    TDataPassword lower(nullptr), upper(nullptr);
    lower.Initialize("secret");
    upper.Initialize("SECRET");
    EXPECT_NE(lower.Digest(), upper.Digest());
    EXPECT_NE(lower.MakeCheckValue(), upper.MakeCheckValue());
    EXPECT_TRUE(lower.ComparePassword("secret"));
    EXPECT_FALSE(lower.ComparePassword("SECRET"));
    EXPECT_FALSE(lower.ComparePassword("secret "));
}

TEST(TDataPassword, CopySharesTheContextWithoutOwningIt) {
    TDataPassword original(nullptr);
    original.Initialize("Varasto");
    const TMD5Digest check = original.MakeCheckValue();
    {
        auto copy = std::make_unique<TDataPassword>(nullptr);
        copy->Copy(original);
        EXPECT_EQ(copy->Password(), "Varasto");
        EXPECT_EQ(copy->Digest(), original.Digest());
        EXPECT_EQ(copy->CipherContext(), original.CipherContext());
        // A size of 0 beside a shared context pointer marks the context as borrowed; the owner
        // reports kCryptoContextSize.
        EXPECT_EQ(copy->CipherContextSize(), 0);
        EXPECT_TRUE(copy->CompareDigest(check));
        EXPECT_EQ(copy->MakeCheckValue(), check);
    }
    // The copy is gone; the original's context still works.
    EXPECT_TRUE(original.CompareDigest(check));
    // Encrypting again would use released memory if destroying the copy had freed the shared
    // context.
    EXPECT_EQ(original.MakeCheckValue(), check);
}

TEST(TDataPassword, InitializingAgainTakesTheNewPassword) {
    TDataPassword password(nullptr);
    password.Initialize("first");
    password.Initialize("second");
    EXPECT_TRUE(password.CompareDigest(CheckValueOf("second")));
    EXPECT_FALSE(password.CompareDigest(CheckValueOf("first")));
}

TEST(TDataPassword, AnUninitialisedPasswordAcceptsNothingAndMakesNoCheckValue) {
    TDataPassword password(nullptr);
    // Even the empty password's check value is refused, so never initialized differs from
    // initialized with "".
    EXPECT_FALSE(password.CompareDigest(CheckValueOf("")));
    try {
        password.MakeCheckValue();
        FAIL() << "no error raised";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_INVALIDPASSWORD);
    }
}

namespace {

int gSessionCryptoInits = 0;

// Hands a zeroed, heap-allocated context back through the reference parameters, keyed with the
// bytes it is given.
void CountingCryptoInit(uint32_t, const void* key, int32_t keyLength, void*& context, int32_t& size) {
    ++gSessionCryptoInits;
    context = std::calloc(1, size_t(kCryptoContextSize));
    BFInit(*static_cast<TBlowfishData*>(context), key, keyLength, nullptr);
    size = kCryptoContextSize;
}

}  // namespace

TEST(TDataPassword, CipherWorkGoesThroughTheSessionsEngine) {
    TDataEngine engine;
    engine.SetCryptoInitCallback(0, CountingCryptoInit);
    TDataSession session(engine);
    // Reset after the session exists, so the count of 1 below belongs to Initialize alone.
    gSessionCryptoInits = 0;

    TDataPassword password(&session);
    password.Initialize("Myynti");
    EXPECT_EQ(password.Session(), &session);
    EXPECT_EQ(gSessionCryptoInits, 1);
    TDataPasswordBase& base = password;
    EXPECT_TRUE(base.ComparePassword("Myynti"));
    // This check value is made without a session, so a match shows that the callback's context
    // encrypts identically.
    EXPECT_TRUE(base.CompareDigest(CheckValueOf("Myynti")));
}
