/*
 * Feeds option texts to dos::parsePcConfig and checks both what lands in the PcConfig and what the
 * error string says. Options are key=value pairs, and each test starts from a newly built
 * PcConfig, whose defaults apply where the text is silent.
 */
#include <gtest/gtest.h>

#include "dos/pc.h"

namespace {

using dos::PcConfig;
using dos::VideoKind;

TEST(PcConfig, ParsesEveryKeyWithBlanksOrSemicolons) {
    PcConfig config;
    std::string error;
    ASSERT_TRUE(dos::parsePcConfig("video=mono;conv=64 ems=0;;cpu=286 desqview=1", config, error))
        << error;
    EXPECT_EQ(config.video, VideoKind::Mono);
    EXPECT_TRUE(config.videoGiven);
    EXPECT_EQ(config.convKB, 64u);
    EXPECT_EQ(config.emsKB, 0u);
    EXPECT_EQ(config.cpu, 286);
    EXPECT_TRUE(config.desqview);
}

TEST(PcConfig, DefaultsStandWhenTextIsEmpty) {
    PcConfig config;
    std::string error;
    ASSERT_TRUE(dos::parsePcConfig("", config, error));
    EXPECT_FALSE(config.videoGiven);
    EXPECT_EQ(config.convKB, 560u);
    EXPECT_EQ(config.emsKB, 4096u);
    EXPECT_EQ(config.cpu, 386);
    EXPECT_FALSE(config.desqview);
}

TEST(PcConfig, RefusesUnknownKeysAndBadValues) {
    for (const char* text : {"colour=1", "video=plaid", "conv=lots", "conv=", "cpu=486",
                             "desqview=yes", "ems", "conv=700"}) {
        PcConfig config;
        std::string error;
        EXPECT_FALSE(dos::parsePcConfig(text, config, error)) << text;
        // The message has to quote the refused text whole, be it "ems" without a value or
        // "conv=700" with one.
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}

}  // namespace
