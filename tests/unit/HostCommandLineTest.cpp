// The command line between Quillon and Menuvane64Host.exe: what the host accepts, and that what
// Quillon writes reads back the same.
#include <gtest/gtest.h>

#include "menuvane/HostCommandLine.h"

namespace {

using menuvane::FormatHostArguments;
using menuvane::HostArguments;
using menuvane::ParseHostArguments;

TEST(HostCommandLine, WhatQuillonWritesReadsBack)
{
    const HostArguments cases[] = {{0x000301A4u, 0x44u, 0x48u}, {1u, 0u, 0u}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const HostArguments& written : cases) {
        const auto read = ParseHostArguments(FormatHostArguments(written));
        ASSERT_TRUE(read) << FormatHostArguments(written);
        EXPECT_EQ(read->owner, written.owner);
        EXPECT_EQ(read->stopEvent, written.stopEvent);
        EXPECT_EQ(read->readyEvent, written.readyEvent);
    }
}

TEST(HostCommandLine, AcceptsBlanksAroundAndBetween)
{
    const auto read = ParseHostArguments(" \t197028\t  68 72 ");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->owner, 197028u);
    EXPECT_EQ(read->stopEvent, 68u);
    EXPECT_EQ(read->readyEvent, 72u);
}

TEST(HostCommandLine, RefusesAnythingElse)
{
    const char* const cases[] = {
        "",                            // nothing
        "197028 68",                   // no ready event
        "0 68 72",                     // no owner window
        "197028 68 72 5",              // one number too many
        "197028,68 72",                // not separated by a blank
        "197028 68 0x48",              // not decimal
        "-5 68 72",                    // signed
        "4294967296 68 72",            // beyond 32 bits
        "99999999999999999999999 1 2", // far beyond, without wrapping round
        "197028 68 72x",               // trailing text
    };
    for (const char* text : cases)
        EXPECT_FALSE(ParseHostArguments(text)) << '"' << text << '"';
}

// The host's lock is one per user and session, in the session's own namespace.
TEST(HostCommandLine, TheLockNamesTheSessionAndTheUser)
{
    EXPECT_EQ(menuvane::HostMutexName(1, "S-1-5-21-1-2-3-1000"), "Local\\Menuvane64Host-1-S-1-5-21-1-2-3-1000");
    EXPECT_EQ(menuvane::HostMutexName(0, "S-1-5-18"), "Local\\Menuvane64Host-0-S-1-5-18");
    EXPECT_NE(menuvane::HostMutexName(1, "S-1-5-21-1-2-3-1000"), menuvane::HostMutexName(2, "S-1-5-21-1-2-3-1000"));
    EXPECT_NE(menuvane::HostMutexName(1, "S-1-5-21-1-2-3-1000"), menuvane::HostMutexName(1, "S-1-5-21-1-2-3-1001"));
}

} // namespace
