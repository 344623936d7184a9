#include "client/server_url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace orv::client {
namespace {

using testing::HasSubstr;
using testing::Not;

std::string refusal(const std::string& text) {
  try {
    return "taken: " + parseServerUrl(text).address();
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
}

TEST(ServerUrl, HasItsParts) {
  const ServerUrl url = parseServerUrl("https://admin@host7.example:1234/cim");
  EXPECT_TRUE(url.tls);
  EXPECT_EQ(url.user, "admin");
  EXPECT_EQ(url.host, "host7.example");
  EXPECT_EQ(url.port, "1234");
  EXPECT_EQ(url.address(), "https://host7.example:1234/cim");
  EXPECT_EQ(url.name(), "https://host7.example:1234/cim");
}

TEST(ServerUrl, TakesTheUsualPortsAndPath) {
  EXPECT_EQ(parseServerUrl("https://h").address(), "https://h:5989/cimom");
  EXPECT_EQ(parseServerUrl("http://h/").address(), "http://h:5988/cimom");
  EXPECT_EQ(parseServerUrl("http://h/").name(), "http://h:5988");
}

TEST(ServerUrl, TakesAddresses) {
  EXPECT_EQ(parseServerUrl("http://192.0.2.7:80").address(), "http://192.0.2.7:80/cimom");
  const ServerUrl url = parseServerUrl("https://u@[2001:db8::7]");
  EXPECT_EQ(url.address(), "https://[2001:db8::7]:5989/cimom");
  EXPECT_EQ(url.hostName(), "2001:db8::7");
}

TEST(ServerUrl, TheUserMayHaveEscapedLetters) {
  EXPECT_EQ(parseServerUrl("https://EXAMPLE%5Cadmin@h").user, "EXAMPLE\\admin");
}

TEST(ServerUrl, APasswordIsRefusedAndNotRepeated) {
  for (const char* url :
       {"https://admin:secret@host7", "https://:secret@host7:99", "https://admin:@host7"}) {
    EXPECT_THAT(refusal(url), HasSubstr("password")) << url;
    EXPECT_THAT(refusal(url), Not(HasSubstr("secret"))) << url;
  }
  EXPECT_THAT(refusal("https://a@b:secret@host7"), Not(HasSubstr("secret")));
  EXPECT_THAT(refusal("admin:secret@host7"), Not(HasSubstr("secret")));
  EXPECT_THAT(refusal("ftp://admin:secret@host7"), Not(HasSubstr("secret")));
}

TEST(ServerUrl, RefusesWhatIsNotAServer) {
  EXPECT_THAT(refusal("host7"), HasSubstr("https://user@host:5989"));
  EXPECT_THAT(refusal("ftp://host7"), HasSubstr("must be https or http"));
  EXPECT_THAT(refusal("file:///etc/passwd"), HasSubstr("must be https or http"));
  EXPECT_THAT(refusal("https://"), HasSubstr("not a URL"));
  EXPECT_THAT(refusal("https://host7:99999"), HasSubstr("not a URL"));
  EXPECT_THAT(refusal("https://ho st"), HasSubstr("not a URL"));
  EXPECT_THAT(refusal("https://host7/?x=1"), HasSubstr("query"));
  EXPECT_THAT(refusal("https://host7/#x"), HasSubstr("query"));
  EXPECT_THAT(refusal(""), HasSubstr("not a URL"));
}

}  // namespace
}  // namespace orv::client
