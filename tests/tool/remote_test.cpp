// The tool asking servers: its own service, with and without TLS, one and many.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/sanitized.h"
#include "tests/support/simulated_host_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/tool/program.h"
#include "tests/tool/tool_files.h"

namespace orv::test {
namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string kDaemon = ORV_BINARY_DIR "/bin/orvcimd";

using Words = std::vector<std::string>;

Words operator+(Words words, const Words& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

/// The service as a process, on a simulated host.
class Service {
 public:
  explicit Service(const std::string& host = kExampleHost, const Words& more = {})
      : daemon_(Words{kDaemon, "--simulate", host, "--listen", "127.0.0.1:0"} + more) {
    if (!daemon_.waitForOutput("orvcimd: serving ")) ADD_FAILURE() << daemon_.wait().err;
    const std::string& said = daemon_.output();
    const std::size_t begin = said.find("http");
    url_ = said.substr(begin, said.find('\n') - begin);
  }

  const std::string& url() const { return url_; }
  std::string port() const { return url_.substr(url_.rfind(':') + 1); }
  void end() {
    daemon_.signal(SIGTERM);
    daemon_.wait();
  }

 private:
  Program daemon_;
  std::string url_;
};

Outcome here(const Words& arguments) {
  return run(Words{kOrvcim, "--simulate", kExampleHost} + arguments);
}

Outcome there(const std::string& url, const Words& arguments) {
  return run(Words{kOrvcim, "--url", url} + arguments);
}

Words linesOf(const std::string& text) {
  Words lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---- The same answers ----

// When the host was started is told to the second, and is now less the time that it has run: one
// second later now and then.
std::string withoutTimeOfStart(const std::string& text) {
  return std::regex_replace(text, std::regex("LastStartTime[^\n]*"), "LastStartTime");
}

class SameAnswers : public testing::TestWithParam<const char*> {
 protected:
  void expectSame(const Words& arguments) {
    const Words all = arguments + Words{"--format", GetParam()};
    const Outcome local = here(all);
    const Outcome remote = there(service_.url(), all);
    const std::string what = testing::PrintToString(all);
    EXPECT_EQ(remote.status, local.status) << what << remote.err << local.err;
    EXPECT_EQ(withoutTimeOfStart(remote.out), withoutTimeOfStart(local.out)) << what;
    EXPECT_EQ(remote.err.empty(), local.status == 0) << what << remote.err;
    answers_ += local.out.empty() || local.out == "[]\n" ? 0 : 1;
  }

  /// Every class but those of latched health, which change when a process first looks at its
  /// hardware; the test of the health command has them.
  static std::vector<json> listed() {
    std::vector<json> rows;
    for (const json& row : json::parse(here({"list", "--format", "json"}).out)) {
      const std::string name = row["class"];
      if (name.find("HealthState") == std::string::npos) rows.push_back(row);
    }
    return rows;
  }
  static Words pathsOf(const std::string& className) {
    return linesOf(here({"names", className}).out);
  }

  Service service_;
  int answers_ = 0;  // that are not empty
};

TEST_P(SameAnswers, EveryClassHasTheSameNamesAndInstances) {
  for (const json& row : listed()) {
    const std::string name = row["class"];
    if (row["kind"] == "indication") continue;
    expectSame({"names", name});
    expectSame({"instances", name});
    expectSame({"instances", name, "--nulls"});
  }
  EXPECT_GT(answers_, 30);
}

TEST_P(SameAnswers, EveryInstanceIsTheSameAndHasTheSameAssociations) {
  for (const json& row : listed()) {
    if (row["kind"] == "indication" || row["kind"] == "association") continue;
    const Words paths = pathsOf(row["class"]);
    if (paths.empty()) continue;
    const std::string& path = paths.front();
    expectSame({"get", path});
    for (const char* command :
         {"associators", "associator-names", "references", "reference-names"}) {
      expectSame({command, path});
    }
  }
  EXPECT_GT(answers_, 20);
}

TEST_P(SameAnswers, OptionsMeanTheSame) {
  const std::string port =
      "Orvane_EthernetPort.SystemCreationClassName=\"OMC_UnitaryComputerSystem\","
      "SystemName=\"host-7\",CreationClassName=\"Orvane_EthernetPort\",DeviceID=\"nic0\"";
  expectSame({"instances", "Orvane_EthernetPort", "-p", "Speed", "MTU"});
  expectSame({"instances", "Orvane_EthernetPort", "-p", "NoSuchProperty"});
  expectSame({"instances", "CIM_IPProtocolEndpoint"});
  expectSame({"get", "Orvane_EthernetPort.DeviceID=\"nic0\"", "-p", "Speed"});
  expectSame({"get", "Orvane_EthernetPort.DeviceID=\"nic0\"", "--nulls"});
  expectSame({"associators", port, "--assoc-class", "Orvane_EPStatistics", "-p", "bytesRx"});
  expectSame({"associator-names", port, "--result-class", "CIM_SoftwareIdentity"});
  expectSame({"associator-names", port, "--result-role", "SettingData"});
  expectSame({"references", port, "--result-class", "Orvane_EPCoalesceElementSettingData"});
  expectSame({"reference-names", port, "--role", "Element"});
  EXPECT_EQ(answers_, 10);
}

TEST_P(SameAnswers, HealthIsTheSameOnceTheServiceHasLooked) {
  const Words health = {"health", "--format", GetParam()};
  const std::string wanted = here(health).out;
  Outcome remote = there(service_.url(), health);
  for (int i = 0; i < 100 && remote.out != wanted; ++i) remote = there(service_.url(), health);
  EXPECT_EQ(remote.out, wanted);
  EXPECT_EQ(remote.status, 0) << remote.err;
}

TEST_P(SameAnswers, FailuresHaveTheSameStatus) {
  for (const Words& arguments :
       {Words{"get", "Orvane_EthernetPort.DeviceID=\"none\""}, Words{"instances", "Orvane_None"},
        Words{"get", "Orvane_EPStatistics.Stats=\"x\""},
        Words{"names", "Orvane_EthernetPort", "-n", "root/none"},
        Words{"list", "-n", "root/none"}}) {
    const Outcome local = here(arguments);
    const Outcome remote = there(service_.url(), arguments);
    EXPECT_EQ(remote.status, 1);
    EXPECT_EQ(remote.out, "");
    const auto status = [](const Outcome& outcome) {
      return outcome.err.substr(0, outcome.err.find(')'));
    };
    EXPECT_EQ(status(remote), status(local)) << testing::PrintToString(arguments);
    EXPECT_THAT(remote.err, StartsWith("orvcim: CMPI_RC_ERR_"));
  }
}

// Hundreds of processes for each format; under a sanitizer one format must do.
using Formats = std::vector<const char*>;

INSTANTIATE_TEST_SUITE_P(Formats, SameAnswers,
                         testing::ValuesIn(kSanitized ? Formats{"json"}
                                                      : Formats{"mof", "json", "table"}));

TEST(RemoteList, HasEveryClassThatTheServerServes) {
  const Service service;
  const Outcome outcome = there(service.url(), {"list", "--format", "json"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::map<std::string, json> remote;
  for (const json& row : json::parse(outcome.out)) remote[row["class"]] = row;
  for (const json& row : json::parse(here({"list", "--format", "json"}).out)) {
    ASSERT_EQ(remote.count(row["class"]), 1U) << row;
    const json& other = remote[row["class"]];
    if (!row["instances"].is_null()) {
      EXPECT_EQ(other["instances"], row["instances"]) << row;
    }
    EXPECT_THAT(row["kind"].get<std::string>(), HasSubstr(other["kind"].get<std::string>()));
  }
  const Outcome interop = there(service.url(), {"list", "-n", "root/interop"});
  EXPECT_THAT(interop.out, HasSubstr("CIM_ObjectManager"));
}

// ---- TLS and passwords ----

/// A certificate authority, and a certificate of it for 127.0.0.1.
class Authority {
 public:
  explicit Authority(const TemporaryDirectory& directory) : directory_(directory) {
    const std::string in = "cd " + directory.file("") + " && ";
    const Outcome outcome =
        run({"/bin/sh", "-c",
             in + "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=ca -keyout ca.key "
                  "-out ca.pem && openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout "
                  "key.pem -out request.pem && echo subjectAltName=IP:127.0.0.1 > names && openssl "
                  "x509 -req -in request.pem -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                  "-extfile names -out certificate.pem && openssl req -x509 -newkey rsa:2048 "
                  "-nodes -days 2 -subj /CN=other -keyout other.key -out other.pem"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
  }
  Words ofService() const {
    return {"--certificate", directory_.file("certificate.pem"), "--key",
            directory_.file("key.pem")};
  }

 private:
  const TemporaryDirectory& directory_;
};

TEST(RemoteTls, TheServerMustProveWhoItIs) {
  const TemporaryDirectory directory;
  const Authority authority(directory);
  const Service service(kExampleHost, authority.ofService());
  const Words names = {"names", "Orvane_Processor"};
  const std::string wanted = here(names).out;
  EXPECT_THAT(service.url(), StartsWith("https://"));

  const Outcome right = there(service.url(), names + Words{"--ca", directory.file("ca.pem")});
  EXPECT_EQ(right.status, 0) << right.err;
  EXPECT_EQ(right.out, wanted);

  for (const Words& options : {Words{}, Words{"--ca", directory.file("other.pem")}}) {
    const Outcome wrong = there(service.url(), names + options);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_THAT(wrong.err, HasSubstr("certificate of " + service.url() + " is not trusted"));
    EXPECT_THAT(wrong.err, HasSubstr("--ca"));
  }

  const std::string byName = "https://localhost:" + service.port();
  const Outcome name = there(byName, names + Words{"--ca", directory.file("ca.pem")});
  EXPECT_EQ(name.status, 1);
  EXPECT_THAT(name.err, HasSubstr("is not trusted"));

  const Outcome insecure = there(service.url(), names + Words{"--insecure"});
  EXPECT_EQ(insecure.status, 0) << insecure.err;
  EXPECT_EQ(insecure.out, wanted);
  EXPECT_THAT(insecure.err, HasSubstr("warning: --insecure"));

  const Outcome missing = there(service.url(), names + Words{"--ca", "/nonexistent"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("/nonexistent"));
}

TEST(RemoteLogin, AWrongPasswordIsTold) {
  const TemporaryDirectory directory;
  const Service service(kExampleHost, {"--pam"});
  const std::string url = "http://nobody-of-ours@127.0.0.1:" + service.port();
  const std::string password = directory.write("password", "not the one\n");
  const Outcome wrong = there(url, {"names", "Orvane_Processor", "--password-file", password});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_THAT(wrong.err, HasSubstr("refuses the name or the password of nobody-of-ours"));
  EXPECT_THAT(wrong.err, Not(HasSubstr("not the one")));
  const Outcome none = there(service.url(), {"names", "Orvane_Processor"});
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.err, HasSubstr("asks for a name and a password"));
}

TEST(RemoteLogin, WithoutAPasswordAndATerminalItSaysWhatIsMissing) {
  const TemporaryDirectory directory;  // a home without .netrc
  const std::string command = "exec setsid " + kOrvcim + " --url https://admin@127.0.0.1:9 list";
  const Outcome outcome =
      run({"/usr/bin/env", "HOME=" + directory.file(""), "/bin/sh", "-c", command});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_THAT(outcome.err, HasSubstr("use ~/.netrc or --password-file"));
}

TEST(RemoteUsage, WhatCannotBeUsedIsToldBeforeAnyRequest) {
  const auto errorOf = [](const Words& arguments) {
    const Outcome outcome = run(Words{kOrvcim} + arguments);
    EXPECT_EQ(outcome.status, 2) << testing::PrintToString(arguments);
    EXPECT_EQ(outcome.out, "");
    return outcome.err;
  };
  const std::string secret = errorOf({"--url", "https://admin:secret@host7", "list"});
  EXPECT_THAT(secret, HasSubstr("password"));
  EXPECT_THAT(secret, Not(HasSubstr("secret")));
  EXPECT_THAT(errorOf({"--url", "host7", "list"}), HasSubstr("https://user@host:5989"));
  EXPECT_THAT(errorOf({"--url", "http://h", "--simulate", kExampleHost, "list"}),
              HasSubstr("--simulate"));
  EXPECT_THAT(errorOf({"--url", "http://127.0.0.1:9", "get", "5"}), HasSubstr("column 1"));
  EXPECT_THAT(errorOf({"--hosts", "/nonexistent", "list"}), HasSubstr("/nonexistent"));
  EXPECT_THAT(errorOf({"--url", "http://h", "--timeout", "0", "list"}), HasSubstr("--timeout"));
  EXPECT_THAT(errorOf({"--url", "http://h", "--url", "http://i", "watch", "C"}),
              HasSubstr("watch takes one --url"));
  EXPECT_THAT(errorOf({"--url", "http://h", "--url", "http://i", "metrics"}),
              HasSubstr("metrics takes one --url"));
  const char* const local = "serve is for this host; it cannot be used with --url or --hosts";
  EXPECT_THAT(errorOf({"--url", "http://h", "serve", "--listen", "x"}), HasSubstr(local));
  EXPECT_THAT(errorOf({"serve", "--hosts", "/nonexistent", "--listen", "x"}), HasSubstr(local));
  EXPECT_THAT(errorOf({"--url", "http://u@h", "--password-file", "/nonexistent", "list"}),
              HasSubstr("/nonexistent"));
}

// ---- Many hosts ----

constexpr const char* kHostWithAWornDisk = R"({"systemName": "host-8", "hardware": {"disks": [
    {"id": "nvme-1", "name": "nvme0n1", "CriticalWarning": 1, "AvailableSpare": 3}]}})";

class FleetTest : public testing::Test {
 protected:
  FleetTest() {
    gone_.end();
    hosts_ = directory_.write("hosts", "# the lab\n" + first_.url() + "\n\n" + gone_.url() +
                                           "   # switched off\n  " + second_.url() + "\n");
  }
  Outcome ask(const Words& arguments) const {
    return run(Words{kOrvcim, "--hosts", hosts_} + arguments);
  }

  const TemporaryDirectory directory_;
  const SimulatedHostFile worn_{kHostWithAWornDisk};
  const Service first_;
  const Service second_{worn_.path()};
  Service gone_;
  std::string hosts_;
};

TEST_F(FleetTest, AnswersAreGroupedByHostAndFailuresComeLast) {
  const Outcome outcome = ask({"names", "Orvane_EthernetPort"});
  EXPECT_EQ(outcome.status, 1);
  const std::string ports = here({"names", "Orvane_EthernetPort"}).out;
  EXPECT_THAT(outcome.out, HasSubstr("== " + first_.url() + " ==\n" + ports));
  EXPECT_THAT(outcome.out, HasSubstr("== " + second_.url() + " ==\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr(gone_.url())));
  EXPECT_EQ(outcome.err, "orvcim: 1 of 3 hosts failed:\n  " + gone_.url() + "  cannot connect to " +
                             gone_.url() + ": Connection refused\n");
}

TEST_F(FleetTest, JsonIsOneDocument) {
  const Outcome outcome = ask({"instances", "Orvane_Processor", "--format", "json"});
  const json answers = json::parse(outcome.out, nullptr, false);
  ASSERT_TRUE(answers.is_array()) << outcome.out;
  ASSERT_EQ(answers.size(), 2U);
  std::set<std::string> hosts;
  for (const json& one : answers) {
    hosts.insert(one["host"]);
    EXPECT_TRUE(one["answer"].is_array());
  }
  EXPECT_EQ(hosts, (std::set<std::string>{first_.url(), second_.url()}));
}

TEST_F(FleetTest, HealthIsATableTheWorstFirst) {
  // A service looks at the hardware when it is first asked for health.
  Outcome outcome = ask({"health"});
  for (int i = 0; i < 100 && outcome.out.find("nvme0n1") == std::string::npos; ++i) {
    outcome = ask({"health"});
  }
  EXPECT_EQ(outcome.status, 1);
  const Words lines = linesOf(outcome.out);
  ASSERT_EQ(lines.size(), 3U) << outcome.out;
  EXPECT_THAT(lines[0], StartsWith("HOST "));
  EXPECT_THAT(lines[1], StartsWith(second_.url() + "  20 (Major failure)  1 "));
  EXPECT_THAT(lines[1], HasSubstr("critical warning: spare below threshold (3 %)"));
  EXPECT_THAT(lines[2], StartsWith(first_.url()));
  EXPECT_THAT(outcome.err, HasSubstr("1 of 3 hosts failed"));
  const Outcome asJson = ask({"health", "--format", "json"});
  const json answers = json::parse(asJson.out, nullptr, false);
  ASSERT_EQ(answers.size(), 2U) << asJson.out;
  EXPECT_EQ(answers[0]["host"], second_.url());
  EXPECT_EQ(answers[0]["answer"]["records"][0]["elementName"], "nvme0n1");
}

TEST_F(FleetTest, AStatusOfAHostIsItsFailure) {
  const Outcome outcome = run({kOrvcim, "--url", first_.url(), "--url", second_.url(), "get",
                               "Orvane_EthernetPort.DeviceID=\"nic0\""});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.out, HasSubstr("DeviceID = \"nic0\""));
  EXPECT_THAT(outcome.err, HasSubstr("1 of 2 hosts failed"));
  EXPECT_THAT(outcome.err, HasSubstr(second_.url() + "  CMPI_RC_ERR_NOT_FOUND (6)"));
}

TEST_F(FleetTest, AWrongLineOfTheFileIsTold) {
  const std::string hosts = directory_.write("wrong", "http://a\nhttp://b:x\n");
  const Outcome outcome = run({kOrvcim, "--hosts", hosts, "list"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_THAT(outcome.err, HasSubstr(hosts + ":2: "));
}

TEST_F(FleetTest, EveryHostWellIsASuccess) {
  const Outcome outcome =
      run({kOrvcim, "--url", first_.url(), "--url", second_.url(), "names", "Orvane_Processor"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

// ---- For monitoring ----

TEST(RemoteMonitoring, MetricsAreThoseOfTheHost) {
  const Service service;
  const Outcome outcome = there(service.url(), {"metrics"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("\norvane_port_speed_bytes_per_second{device=\"nic0\"} "));
}

// The heartbeat is left to those who wait for it.
TEST(RemoteMonitoring, ACheckTellsWhatTheHostTells) {
  const Service service;
  const Outcome outcome = there(service.url(), {"check"});
  EXPECT_EQ(outcome.status, 3) << outcome.out;
  EXPECT_THAT(outcome.out, StartsWith("ORVANE UNKNOWN - port nic1 does not report its state | "));
  EXPECT_THAT(outcome.out, Not(HasSubstr("heartbeat")));
}

TEST(RemoteMonitoring, AHostThatIsNotReachedIsUnknown) {
  const Outcome outcome = there("http://127.0.0.1:9", {"check"});
  EXPECT_EQ(outcome.status, 3);
  EXPECT_THAT(outcome.out, StartsWith("ORVANE UNKNOWN - cannot connect to http://127.0.0.1:9"));
}

// ---- Watching ----

class RemoteWatch : public testing::TestWithParam<int> {
 protected:
  std::string leftOver() const {
    std::string all;
    for (const char* name :
         {"CIM_IndicationFilter", "CIM_ListenerDestination", "CIM_IndicationSubscription"}) {
      const Outcome outcome = there(service_.url(), {"names", name, "-n", "root/interop"});
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      all += outcome.out;
    }
    return all;
  }
  Service service_;
};

TEST_P(RemoteWatch, AnIndicationArrivesAndNothingIsLeftBehind) {
  Program program({kOrvcim, "--url", service_.url(), "--format", "json", "watch",
                   "Orvane_CIMHeartbeat", "Orvane_KernelIPChangedIndication"});
  ASSERT_TRUE(program.waitForOutput("\n")) << program.wait().err;
  EXPECT_THAT(leftOver(), HasSubstr("CIM_IndicationSubscription"));
  program.signal(GetParam());
  const Outcome outcome = program.wait();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const json beat = json::parse(outcome.out.substr(0, outcome.out.find('\n')), nullptr, false);
  ASSERT_TRUE(beat.is_object()) << outcome.out;
  EXPECT_EQ(beat["class"], "Orvane_CIMHeartbeat");
  EXPECT_TRUE(beat["properties"]["stamp"].is_number_unsigned());
  EXPECT_EQ(leftOver(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, RemoteWatch, testing::Values(SIGINT, SIGTERM, SIGHUP));

class RemoteWatchFailures : public RemoteWatch {};

TEST_F(RemoteWatchFailures, LeaveNothingBehind) {
  const auto watch = [&](const Words& arguments) {
    return there(service_.url(), Words{"watch"} + arguments);
  };
  EXPECT_EQ(watch({"Orvane_EthernetPort"}).status, 2);
  EXPECT_EQ(watch({"Orvane_None"}).status, 1);
  const Outcome elsewhere = watch({"Orvane_CIMHeartbeat", "--interop-namespace", "root/none"});
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_THAT(elsewhere.err, HasSubstr("in root/none: "));
  EXPECT_EQ(leftOver(), "");
}

TEST_F(RemoteWatchFailures, AReaderThatGoesAwayEndsIt) {
  const Outcome outcome = run({"/bin/sh", "-c",
                               kOrvcim + " --url " + service_.url() +
                                   " watch Orvane_CIMHeartbeat >/dev/full; echo status $?"});
  EXPECT_THAT(outcome.out, HasSubstr("status 1")) << outcome.err;
  EXPECT_EQ(leftOver(), "");
}

}  // namespace
}  // namespace orv::test
