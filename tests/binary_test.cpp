// The real binary on real files, pipes and terminals.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_shorthands.h"
#include "tests/tool_run.h"

namespace {

class Binary : public ::testing::Test {
 protected:
  // Runs `roundrobin roster pairs [extra words]` on the given roster bytes.
  ToolResult schedule(const std::string& roster, std::vector<std::string> extra = {}) {
    writeFile(folder.path("roster.txt"), roster);
    ToolRun run;
    run.args = {"roster.txt", "pairs.txt"};
    run.args.insert(run.args.end(), extra.begin(), extra.end());
    return runTool(folder, run);
  }
  std::string pairs() { return readFile(folder.path("pairs.txt")); }

  TempFolder folder;
};

TEST_F(Binary, WorkedExampleFourNames) {
  ToolResult r = schedule(crlf({"A", "B", "C", "D"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(3));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(pairs(), crlf({"A D xxxx_1", "B C xxxx_1", "A C xxxx_2", "B D xxxx_2", "A B xxxx_3",
                           "C D xxxx_3"}));
}

TEST_F(Binary, WorkedExampleFiveNamesWithTheBye) {
  ToolResult r = schedule(crlf({"A", "B", "C", "D", "E"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(5));
  EXPECT_EQ(pairs(), crlf({"B E xxxx_1", "C D xxxx_1", "A E xxxx_2", "B D xxxx_2", "A D xxxx_3",
                           "B C xxxx_3", "A C xxxx_4", "D E xxxx_4", "A B xxxx_5", "C E xxxx_5"}));
}

struct RosterCase {
  const char* label;
  std::string roster;
  int rounds;
  std::string pairs;
};

TEST_F(Binary, RosterShapes) {
  const std::string longName(300, 'L');
  const std::vector<RosterCase> cases = {
      {"empty roster", "", 0, ""},
      {"one name", crlf({"A"}), 1, ""},
      {"two names", crlf({"A", "B"}), 1, crlf({"A B xxxx_1"})},
      {"three names", crlf({"A", "B", "C"}), 3, crlf({"B C xxxx_1", "A C xxxx_2", "A B xxxx_3"})},
      {"a blank middle line", crlf({"A", "", "C"}), 3, crlf({" C xxxx_1", "A C xxxx_2"})},
      {"a blank first line", crlf({"", "B", "C", "D"}), 3,
       crlf({" D xxxx_1", "B C xxxx_1", " C xxxx_2", "B D xxxx_2", " B xxxx_3", "C D xxxx_3"})},
      {"a blank last line making the count even", crlf({"A", "B", "C", ""}), 3,
       crlf({"B C xxxx_1", "A C xxxx_2", "A B xxxx_3"})},
      {"a last line without its line end", "A\r\nB\r\nC", 3,
       crlf({"B C xxxx_1", "A C xxxx_2", "A B xxxx_3"})},
      {"a 300-character line", longName + "\r\nB\r\n", 1,
       crlf({longName.substr(0, 255) + " B xxxx_1"})},
      {"^Z inside a line",
       "A\r\nBo\x1Bx\x1A"
       "C\r\nD\r\n",
       1, crlf({"A Bo\x1Bx xxxx_1"})},
      {"names with spaces", crlf({"Ann Lee", " Bo "}), 1, crlf({"Ann Lee  Bo  xxxx_1"})},
      {"bytes pass unchanged", crlf({"\xC3\xA9l\xE8ve", "\x7F\x01"}), 1,
       crlf({"\xC3\xA9l\xE8ve \x7F\x01 xxxx_1"})},
  };
  for (const RosterCase& c : cases) {
    ToolResult r = schedule(c.roster);
    EXPECT_EQ(r.status, 0) << c.label;
    EXPECT_EQ(r.out, progress(c.rounds)) << c.label;
    EXPECT_EQ(pairs(), c.pairs) << c.label;
    EXPECT_EQ(r.err, "") << c.label;
  }
}

// Every two named participants meet exactly once, and the lines are well formed.
void expectCompleteSchedule(const std::string& bytes, int participants, int linesPerRound) {
  std::istringstream in(bytes);
  std::string line;
  std::set<std::pair<int, int>> met;
  std::map<int, int> perRound;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    int a = 0, b = 0, round = 0;
    ASSERT_EQ(sscanf(line.c_str(), "P%d P%d xxxx_%d\r", &a, &b, &round), 3) << line;
    EXPECT_TRUE(met.insert({a, b}).second) << line;
    ++perRound[round];
  }
  EXPECT_EQ(met.size(), static_cast<size_t>(participants * (participants - 1) / 2));
  EXPECT_EQ(perRound.size(), 31u);
  for (auto [round, count] : perRound) EXPECT_EQ(count, linesPerRound) << "round " << round;
}

TEST_F(Binary, ThirtyOneNamesHaveTheByeInSlot32) {
  ToolResult r = schedule(names(31));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(31));
  expectCompleteSchedule(pairs(), 31, 15);
}

TEST_F(Binary, ThirtyTwoNamesFillEverySlot) {
  ToolResult r = schedule(names(32));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(31));
  expectCompleteSchedule(pairs(), 32, 16);
  EXPECT_EQ(pairs().substr(pairs().size() - 17), "P17 P32 xxxx_31\r\n");  // the last call
}

TEST_F(Binary, TheTagAndTheWordRules) {
  struct {
    std::vector<std::string> extra;
    std::string firstLine;
  } cases[] = {
      {{}, "A B xxxx_1"},
      {{"R7"}, "A B R7_1"},
      {{"R7", "ignored", "words"}, "A B R7_1"},
      {{"\"Spring Open\""}, "A B \"Spring_1"},
      {{"\tTag\x01more"}, "A B Tag_1"},
      {{std::string(300, 't')}, "A B " + std::string(255, 't') + "_1"},
  };
  for (const auto& c : cases) {
    ToolResult r = schedule(crlf({"A", "B"}), c.extra);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(pairs(), crlf({c.firstLine}));
  }
  // Separators inside one argument split it into words.
  writeFile(folder.path("r"), crlf({"A", "B"}));
  ToolRun run;
  run.args = {" r\tp \x02T "};
  EXPECT_EQ(runTool(folder, run).status, 0);
  EXPECT_EQ(readFile(folder.path("p")), crlf({"A B T_1"}));
}

// The one word --help or --version alone asks about the tool: nothing is
// read, opened or created. Anywhere else they are names like any other.
TEST_F(Binary, HelpAndVersionAloneAskAboutTheTool) {
  const std::string usage =
      "usage: roundrobin [ROSTER [PAIRINGS [TAG]]]\n"
      "ROSTER: one name a line, 32 at most; PAIRINGS: the schedule; TAG: its\n"
      "label (xxxx). Without them: standard input and standard output.\n"
      "Exit status: 0 done, 1 failed, 255 interrupted. Manual: roundrobin(1).\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } rows[] = {
      {{"--help"}, usage},
      {{" --help "}, usage},
      {{"--version"}, "roundrobin " ROUNDROBIN_VERSION "\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[0]);
    ToolRun run;
    run.args = row.args;
    run.input = crlf({"A", "B"});
    ToolResult r = runTool(folder, run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.err, "");
  }
  // Alone, a word that only begins, ends or is as long as one of them is a
  // roster's name.
  for (const char* name : {"--helpme", "X-help", "abcdef"}) {
    SCOPED_TRACE(name);
    writeFile(folder.path(name), crlf({"C", "D"}));
    ToolRun run;
    run.args = {name};
    ToolResult r = runTool(folder, run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, crlf({"Round 1", "C D xxxx_1"}));
    EXPECT_EQ(r.err, "");
  }
  // A failure to write it is one like any other.
  ToolRun full;
  full.args = {"--help"};
  full.outputPath = "/dev/full";
  ToolResult r = runTool(folder, full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "roundrobin: cannot write standard output: disk full\n");
  // With other words, or spelt as a path, they are file names; on Linux /?
  // is one too.
  writeFile(folder.path("--help"), crlf({"A", "B"}));
  for (std::vector<std::string> args :
       {std::vector<std::string>{"./--help", "--version"}, {"--help", "--version", "T"}}) {
    ToolRun run;
    run.args = args;
    r = runTool(folder, run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, progress(1));
    EXPECT_EQ(readFile(folder.path("--version")),
              crlf({args.size() > 2 ? "A B T_1" : "A B xxxx_1"}));
  }
  ToolRun slash;
  slash.args = {"/?"};
  r = runTool(folder, slash);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "roundrobin: cannot open '/?': No such file or directory\n");
}

TEST_F(Binary, NoWordsReadStandardInputAndWriteStandardOutput) {
  ToolRun run;
  run.input = crlf({"A", "B", "C", "D"}) +
              "\x1A"
              "E\r\n";
  for (Stream in : {Stream::File, Stream::Pipe}) {
    for (Stream out : {Stream::File, Stream::Pipe, Stream::Terminal}) {
      run.inputKind = in;
      run.outputKind = out;
      ToolResult r = runTool(folder, run);
      EXPECT_EQ(r.status, 0);
      // Whole lines, in the order written, whatever standard output is.
      EXPECT_EQ(r.out, crlf({"Round 1", "A D xxxx_1", "B C xxxx_1", "Round 2", "A C xxxx_2",
                             "B D xxxx_2", "Round 3", "A B xxxx_3", "C D xxxx_3"}));
    }
  }
}

TEST_F(Binary, ASharedHandleKeepsLongLinesWholeToo) {
  std::string a(200, 'a');
  std::string b(200, 'b');
  ToolRun run;
  run.input = crlf({a, b});
  ToolResult r = runTool(folder, run);
  EXPECT_EQ(r.out, crlf({"Round 1", a + " " + b + " xxxx_1"}));
}

TEST_F(Binary, MoreThan32NamesAreRefused) {
  writeFile(folder.path("pairs.txt"), "old schedule\r\n");
  ToolResult r = schedule(names(33));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(pairs(), "old schedule\r\n");  // last week's schedule, untouched
  EXPECT_EQ(
      r.err,
      "roundrobin: roster 'roster.txt' has more than 32 names; a schedule takes at most 32\n");
  // 32 names and then a ^Z: the rest is not a name.
  r = schedule(names(32) + "\x1A" + names(5));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(31));
}

TEST_F(Binary, AnLfOnlyRosterKeepsTheLineRulesAndWarns) {
  // The LF in the name, or only in the part of the line past its 255th byte.
  for (const std::string& roster :
       {std::string("A\nB\nC\n"), std::string(255, 'x') + "\nBob\nCarol\n"}) {
    ToolResult r = schedule(roster);
    EXPECT_EQ(r.status, 0) << roster.size();
    EXPECT_EQ(r.out, progress(1)) << roster.size();
    EXPECT_EQ(pairs(), "") << roster.size();
    EXPECT_EQ(r.err,
              "roundrobin: warning: a line in roster 'roster.txt' holds an LF byte; roster lines "
              "end with CR LF\n")
        << roster.size();
  }
}

TEST_F(Binary, ARosterOpeningWithAByteOrderMarkWarnsAndPassesThrough) {
  using namespace std::string_literals;
  const std::string mark =
      "roundrobin: warning: roster 'roster.txt' begins with a byte-order mark; save it without the "
      "mark, as ANSI or UTF-8\n";
  const std::string lf =
      "roundrobin: warning: a line in roster 'roster.txt' holds an LF byte; roster lines end "
      "with CR LF\n";
  // Three names and the bye: the second and third meet in round 1, the
  // first and third in round 2, the first and second in round 3. In UTF-16
  // each CR or LF has its NUL, so the LFs stand in the names.
  struct {
    const char* label;
    std::string roster;
    std::string first, second, third;
    std::string warnings;
  } cases[] = {
      {"UTF-16 LE (FF FE), as PowerShell 5 writes it",
       "\xFF\xFE"
       "A\0\r\0\n\0B\0\r\0\n\0"s,
       "\xFF\xFE"
       "A\0"s,
       "\0\n\0B\0"s, "\0\n\0"s, mark + lf},
      {"UTF-16 BE (FE FF)", "\xFE\xFF\0A\0\r\0\n\0B\0\r\0\n"s, "\xFE\xFF\0A\0"s, "\0\n\0B\0"s,
       "\0\n"s, mark + lf},
      {"UTF-8 (EF BB BF), as Notepad's UTF-8 with BOM",
       "\xEF\xBB\xBF"
       "A\r\nB\r\nC\r\n",
       "\xEF\xBB\xBF"
       "A",
       "B", "C", mark},
      {"no mark", "A\r\nB\r\nC\r\n", "A", "B", "C", ""},
  };
  for (const auto& c : cases) {
    ToolResult r = schedule(c.roster);
    EXPECT_EQ(r.status, 0) << c.label;
    EXPECT_EQ(r.err, c.warnings) << c.label;
    EXPECT_EQ(r.out, progress(3)) << c.label;
    EXPECT_EQ(pairs(),
              crlf({c.second + " " + c.third + " xxxx_1", c.first + " " + c.third + " xxxx_2",
                    c.first + " " + c.second + " xxxx_3"}))
        << c.label;
  }
}

TEST_F(Binary, AFileNameOver79CharactersOpensNothing) {
  const std::string name100(100, 'n');
  const std::string cut = name100.substr(0, 79);
  writeFile(folder.path(cut), "precious\r\n");
  writeFile(folder.path("roster.txt"), crlf({"A", "B"}));
  ToolRun run;
  run.args = {"roster.txt", name100};
  ToolResult r = runTool(folder, run);
  EXPECT_EQ(readFile(folder.path(cut)), "precious\r\n");
  EXPECT_FALSE(fileExists(folder.path(name100)));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "roundrobin: cannot create '" + cut + "...': file names are limited to 79 bytes\n");
  // As the roster, it does not read the 79-character file either.
  run.args = {name100, "pairs.txt"};
  r = runTool(folder, run);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "roundrobin: cannot open '" + cut + "...': file names are limited to 79 bytes\n");
  EXPECT_EQ(pairs(), "");
  // Cut inside a UTF-8 character, the name shows without that character's
  // first bytes; bytes that are no UTF-8 show as they are.
  const std::string euro = "\xE2\x82\xAC";
  struct {
    std::string name;
    std::string shown;
  } cuts[] = {
      {std::string(77, 'u') + euro + "x", std::string(77, 'u')},
      {std::string(76, 'u') + euro + "x", std::string(76, 'u') + euro},
      {std::string(78, 'u') + "\xC3\xA9x", std::string(78, 'u')},
      // Cut after three bytes of a four-byte character: back three steps to its lead.
      {std::string(76, 'u') + "\xF0\x9F\x98\x80x", std::string(76, 'u')},
      {std::string(78, 'u') + "\xE9\xE9x", std::string(78, 'u') + "\xE9"},
      {std::string(79, 'u') + "\x80x", std::string(79, 'u')},
      {std::string(78, 'u') + "\xC0\x80x", std::string(78, 'u')},  // the lowest lead byte
      // A lead byte with four continuation bytes, more than a character has:
      // no UTF-8, shown as cut.
      {std::string(75, 'u') + "\xF0\x80\x80\x80\x80x", std::string(75, 'u') + "\xF0\x80\x80\x80"},
      // DEL, as a control byte, would break the one line: it shows as '?'.
      {std::string(10, 'u') + "\x7F" + std::string(70, 'u'),
       std::string(10, 'u') + "?" + std::string(68, 'u')},
  };
  for (const auto& c : cuts) {
    run.args = {"roster.txt", c.name};
    r = runTool(folder, run);
    EXPECT_EQ(r.err, "roundrobin: cannot create '" + c.shown +
                         "...': file names are limited to 79 bytes\n");
  }
  // Exactly 79 characters work.
  const std::string name79(79, 'm');
  run.args = {"roster.txt", name79};
  r = runTool(folder, run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(folder.path(name79)), crlf({"A B xxxx_1"}));
}

// A new pairing file is made for anyone to read and write, less what the
// umask takes away; an existing one keeps its mode.
TEST_F(Binary, APairingFileHasTheModeTheUmaskLeaves) {
  writeFile(folder.path("roster.txt"), crlf({"A", "B"}));
  for (int mask : {027, 0}) {
    SCOPED_TRACE(mask);
    unlink(folder.path("pairs.txt").c_str());
    ToolRun run;
    run.args = {"roster.txt", "pairs.txt"};
    run.creationMask = mask;
    EXPECT_EQ(runTool(folder, run).status, 0);
    struct stat made;
    ASSERT_EQ(stat(folder.path("pairs.txt").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0666u & ~static_cast<unsigned>(mask));
    ASSERT_EQ(chmod(folder.path("pairs.txt").c_str(), 0600), 0);
    EXPECT_EQ(runTool(folder, run).status, 0);
    ASSERT_EQ(stat(folder.path("pairs.txt").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    EXPECT_EQ(pairs(), crlf({"A B xxxx_1"}));
  }
}

TEST_F(Binary, TheRosterIsNeverTruncatedAsItsOwnPairingFile) {
  const std::string roster = crlf({"A", "B"});
  writeFile(folder.path("roster.txt"), roster);
  ASSERT_EQ(mkdir(folder.path("sub").c_str(), 0755), 0);
  ASSERT_EQ(link(folder.path("roster.txt").c_str(), folder.path("sub/hard").c_str()), 0);
  for (std::string spelling : {"roster.txt", "./roster.txt", "sub/../roster.txt", "sub/hard"}) {
    ToolRun run;
    run.args = {"roster.txt", spelling};
    ToolResult r = runTool(folder, run);
    EXPECT_EQ(readFile(folder.path("roster.txt")), roster) << spelling;
    EXPECT_EQ(r.out, "") << spelling;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "roundrobin: cannot create '" + spelling + "': it is the file being read\n");
  }
  // Standard input is not a file being read: `roundrobin roster.txt p.txt < p.txt` creates p.txt.
  writeFile(folder.path("p.txt"), "old\r\n");
  ToolRun run;
  run.args = {"roster.txt", "p.txt"};
  run.inputPath = folder.path("p.txt");
  ToolResult r = runTool(folder, run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(folder.path("p.txt")), crlf({"A B xxxx_1"}));
}

// A second process makes the pairing name a hard link to the roster and
// removes it again, over and over, while the runs go on: whenever the run
// opens the name, it is judged on what it opened, so the roster is never
// emptied, whatever the name stood for a moment before.
TEST_F(Binary, ARacingHardLinkNeverEmptiesTheRoster) {
  const std::string roster = crlf({"A", "B", "C", "D"});
  writeFile(folder.path("r.txt"), roster);
  const pid_t flipper = fork();
  ASSERT_GE(flipper, 0);
  if (flipper == 0) {
    execl(LINK_FLIPPER, LINK_FLIPPER, folder.path("r.txt").c_str(), folder.path("p.txt").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } stop{flipper};
  const std::string refused = "roundrobin: cannot create 'p.txt': it is the file being read\n";
  std::map<std::string, int> outcomes;
  for (int run = 0; run < 300; ++run) {
    ToolRun r;
    r.args = {"r.txt", "p.txt", "Spring"};
    ToolResult result = runTool(folder, r);
    ASSERT_EQ(readFile(folder.path("r.txt")), roster) << "run " << run << ": " << result.err;
    if (result.status == 0) {
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, progress(3));
    } else {
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_EQ(result.err, refused);
      EXPECT_EQ(result.out, "");
    }
    ++outcomes[result.status == 0 ? "written" : "refused"];
  }
  // How the race fell, for whoever reads the log: no outcome is owed.
  std::cout << "written " << outcomes["written"] << ", refused " << outcomes["refused"] << "\n";
}

TEST_F(Binary, TheRosterIsNeverTruncatedWhenItsOwnOpenFails) {
  const std::string roster = crlf({"A", "B"});
  // A whole path the tool refuses as too long, which still names the roster
  // that the shorter one names.
  const std::string sub(50, 's');
  ASSERT_EQ(mkdir(folder.path(sub).c_str(), 0755), 0);
  writeFile(folder.path(sub + "/roster.txt"), roster);
  ToolRun run;
  run.args = {folder.path(sub + "/roster.txt"), sub + "/roster.txt", "Spring"};
  ASSERT_GT(run.args[0].size(), 79u);
  ASSERT_LE(run.args[1].size(), 79u);
  ToolResult r = runTool(folder, run);
  EXPECT_EQ(readFile(folder.path(sub + "/roster.txt")), roster);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "roundrobin: cannot open '" + run.args[0].substr(0, 79) +
                       "...': file names are limited to 79 bytes\n");
  // A roster its owner may write but not read.
  writeFile(folder.path("wo"), roster);
  ASSERT_EQ(chmod(folder.path("wo").c_str(), 0200), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.path("wo").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(folder.root().c_str(), 0755), 0);
  }
  run.args = {"wo", "wo"};
  run.unprivileged = true;
  r = runTool(folder, run);
  EXPECT_EQ(readFile(folder.path("wo")), roster);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "roundrobin: cannot open 'wo': Permission denied\n");
  // A roster whose name cannot even be looked up, here through a folder that
  // may not be searched: it could be the pairing file, so that is not created.
  ASSERT_EQ(mkdir(folder.path("locked").c_str(), 0), 0);
  run.args = {"locked/../wo", "wo"};
  r = runTool(folder, run);
  EXPECT_EQ(readFile(folder.path("wo")), roster);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "roundrobin: cannot open 'locked/../wo': Permission denied\n");
  // A pairing file in that folder: its create fails as its lookup did, and
  // says so, rather than call it the file being read.
  writeFile(folder.path("r.txt"), roster);
  ASSERT_EQ(chmod(folder.path("r.txt").c_str(), 0644), 0);  // readable whatever the umask
  run.args = {"r.txt", "locked/p.txt"};
  r = runTool(folder, run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "roundrobin: cannot create 'locked/p.txt': Permission denied\n");
}

// A device is no file that a create would empty: the same one may be read and written.
TEST_F(Binary, ADeviceIsNeverTheFileBeingRead) {
  ToolRun run;
  run.args = {"/dev/null", "/dev/null"};
  ToolResult r = runTool(folder, run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  // A roster typed on a terminal, the schedule on the same terminal.
  const std::string typed = crlf({"A", "B", "C"}) + "\x1A";
  const std::string schedule =
      crlf({"Round 1", "B C Club_1", "Round 2", "A C Club_2", "Round 3", "A B Club_3"});
  for (const char* name : {"/dev/tty", "/dev/stdin"}) {
    run = ToolRun{};
    run.args = {name, std::string(name) == "/dev/tty" ? "/dev/tty" : "/dev/stdout", "Club"};
    run.oneTerminal = true;
    run.input = typed;
    r = runTool(folder, run);
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(r.out, schedule) << name;
  }
}

// Named as the file standard output already writes, the pairing file is not
// created over it: its lines go through standard output, as with no name.
TEST_F(Binary, APairingFileThatIsStandardOutputSharesItsHandle) {
  writeFile(folder.path("roster.txt"), crlf({"A", "B", "C", "D"}));
  const std::string schedule =
      crlf({"Round 1", "A D Spring_1", "B C Spring_1", "Round 2", "A C Spring_2", "B D Spring_2",
            "Round 3", "A B Spring_3", "C D Spring_3"});
  for (const char* name : {"/dev/stdout", "sched.txt", "./sub/../sched.txt"}) {
    for (bool append : {false, true}) {
      ASSERT_TRUE(mkdir(folder.path("sub").c_str(), 0755) == 0 || errno == EEXIST);
      writeFile(folder.path("sched.txt"), "log\r\n");
      ToolRun run;
      run.args = {"roster.txt", name, "Spring"};
      run.outputPath = folder.path("sched.txt");
      run.appendOutput = append;
      ToolResult r = runTool(folder, run);
      EXPECT_EQ(r.status, 0) << name << append;
      EXPECT_EQ(r.err, "") << name << append;
      EXPECT_EQ(r.out, (append ? "log\r\n" : "") + schedule) << name << append;
    }
  }
}

// Named as the pipe, FIFO or socket standard output writes, the pairing file
// shares handle 1 as a file does: two buffers of 128 bytes would cut into
// each other's lines.
TEST_F(Binary, APairingFileThatIsStandardOutputsPipeSharesItsHandle) {
  writeFile(folder.path("roster.txt"), names(32));
  // What a run with no second word writes, with the tag T: whole lines, each
  // progress line before its round.
  ToolRun plain;
  plain.args = {"roster.txt"};
  std::string schedule = runTool(folder, plain).out;
  for (size_t at = 0; (at = schedule.find(" xxxx_", at)) != std::string::npos; at += 3) {
    schedule.replace(at, 6, " T_");
  }
  ASSERT_EQ(schedule.substr(0, 21), "Round 1\r\nP1 P32 T_1\r\n");
  ToolRun run;
  run.args = {"roster.txt", "/dev/stdout", "T"};
  run.outputPath = folder.path("sched.txt");
  EXPECT_EQ(runTool(folder, run).out, schedule);
  for (Stream kind : {Stream::Pipe, Stream::Socket}) {
    run.outputKind = kind;
    ToolResult r = runTool(folder, run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, schedule);
  }
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = readFile(folder.path("fifo")); });
  run.args = {"roster.txt", "fifo", "T"};
  run.outputKind = Stream::File;
  run.outputPath = folder.path("fifo");
  ToolResult r = runTool(folder, run);
  reader.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read, schedule);
}

// Named as the file standard error writes, the pairing file is not created
// over it: that would empty what standard error keeps and mix the messages
// into the pairing lines.
TEST_F(Binary, APairingFileThatIsStandardErrorsFileIsRefused) {
  writeFile(folder.path("roster.txt"), crlf({"A", "B", "C", "D"}));
  writeFile(folder.path("lf.txt"), "A\nB\n");  // draws the LF warning
  const std::string refused =
      "roundrobin: cannot create 'log': it is the file standard error writes\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    bool append;
    std::string out;
    std::string err;  // after what the log held, when it was opened for appending
  } cases[] = {
      {"appended to", {"roster.txt", "log", "T"}, true, "", refused},
      {"emptied by the shell", {"roster.txt", "log", "T"}, false, "", refused},
      // The roster is read whole before the pairing file is opened.
      {"after a warning",
       {"lf.txt", "log", "T"},
       true,
       "",
       "roundrobin: warning: a line in roster 'lf.txt' holds an LF byte; roster lines end with "
       "CR LF\n" +
           refused},
      {"under another name",
       {"roster.txt", "/dev/stderr"},
       true,
       "",
       "roundrobin: cannot create '/dev/stderr': it is the file standard error writes\n"},
      {"with a roster that fails",
       {"nope.txt", "log"},
       true,
       "",
       "roundrobin: cannot open 'nope.txt': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    writeFile(folder.path("log"), "KEEP\n");
    ToolRun run;
    run.args = c.args;
    run.errorPath = folder.path("log");
    run.appendError = c.append;
    ToolResult r = runTool(folder, run);
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_EQ(r.out, c.out) << c.label;
    EXPECT_EQ(r.err, (c.append ? "KEEP\n" : "") + c.err) << c.label;
  }
  // Where standard output writes the same file, the two share handle 1 as ever.
  writeFile(folder.path("log"), "KEEP\n");
  ToolRun run;
  run.args = {"roster.txt", "log", "T"};
  run.outputPath = folder.path("log");
  run.appendOutput = true;
  run.errorToOutput = true;
  ToolResult r = runTool(folder, run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "KEEP\n" + crlf({"Round 1", "A D T_1", "B C T_1", "Round 2", "A C T_2",
                                    "B D T_2", "Round 3", "A B T_3", "C D T_3"}));
  // A pipe on standard error is no file a create empties: the lines go there.
  run = ToolRun{};
  run.args = {"roster.txt", "/dev/stderr", "T"};
  r = runTool(folder, run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, crlf({"A D T_1", "B C T_1", "A C T_2", "B D T_2", "A B T_3", "C D T_3"}));
}

// Every status query a run makes failing in turn, with each of the errors a
// query may meet (strace injects them): a question that gets no answer
// refuses the create, so the roster and the standard streams' files keep
// their bytes, and the run ends with a message and 1. Only where the
// pairing file shares standard output's handle may the run go on.
TEST_F(Binary, EachFailedStatusQueryKeepsTheFileThatMustBeKept) {
  if (whyNotTheToolAlone() != nullptr) GTEST_SKIP() << whyNotTheToolAlone();
  const std::string roster = names(20);
  writeFile(folder.path("r.txt"), roster);
  ASSERT_EQ(link(folder.path("r.txt").c_str(), folder.path("hard").c_str()), 0);
  ToolRun plain;
  plain.args = {"r.txt"};
  std::string schedule = runTool(folder, plain).out;
  for (size_t at = 0; (at = schedule.find(" xxxx_", at)) != std::string::npos; at += 3) {
    schedule.replace(at, 6, " T_");
  }
  ASSERT_GT(schedule.size(), 128u * 4);
  const std::string keep = "KEEP\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    const char* log;  // standard output's or standard error's file, holding keep
    bool output;      // the log is standard output's, not standard error's
    bool append;
  } rows[] = {
      {"the roster as word 2", {"r.txt", "r.txt", "T"}, nullptr, false, false},
      {"a hard link to the roster", {"r.txt", "hard", "T"}, nullptr, false, false},
      {"/dev/stdout >> log", {"r.txt", "/dev/stdout", "T"}, "log", true, true},
      {"/dev/stdout > log", {"r.txt", "/dev/stdout", "T"}, "log", true, false},
      {"err.txt 2>> err.txt", {"r.txt", "err.txt", "T"}, "err.txt", false, true},
  };
  const int errors[] = {EACCES, ELOOP, ENAMETOOLONG, ENOENT, EIO, ENOMEM};
  for (const auto& row : rows) {
    ToolRun run;
    run.args = row.args;
    if (row.log != nullptr) {
      writeFile(folder.path(row.log), keep);
      (row.output ? run.outputPath : run.errorPath) = folder.path(row.log);
      (row.output ? run.appendOutput : run.appendError) = row.append;
    }
    std::string why;
    const int queries = statusQueries(folder, run, why);
    if (queries < 0) GTEST_SKIP() << why;
    // What the log holds before the tool's own bytes, once the shell opened it.
    const std::string before = row.append ? keep : "";
    for (int error : errors) {
      bool told = false;  // some run said the system's words for the error
      for (int nth = 1; nth <= queries; ++nth) {
        SCOPED_TRACE(std::string(row.label) + ", " + strerror(error) + " at query " +
                     std::to_string(nth));
        if (row.log != nullptr) writeFile(folder.path(row.log), keep);
        run.under = failingStatusQuery(error, nth);
        ToolResult r = runTool(folder, run);
        EXPECT_EQ(readFile(folder.path("r.txt")), roster);
        if (row.output && r.status == 0) {
          EXPECT_EQ(r.out, before + schedule);
          EXPECT_EQ(r.err, "");
          continue;
        }
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, row.output ? before : "");  // nothing was written at all
        const std::string kept = row.log != nullptr && !row.output ? before : "";
        EXPECT_EQ(r.err.substr(0, kept.size()), kept);
        const std::string message = r.err.substr(kept.size());
        EXPECT_EQ(message.rfind("roundrobin: cannot ", 0), 0u) << r.err;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << r.err;
        told = told || message.find(strerror(error)) != std::string::npos;
      }
      EXPECT_TRUE(told) << row.label << ": " << strerror(error);
    }
  }
}

TEST_F(Binary, ADeviceAsThePairingFile) {
  writeFile(folder.path("roster.txt"), crlf({"A", "B"}));
  ToolRun run;
  run.args = {"roster.txt", "/dev/null"};
  ToolResult r = runTool(folder, run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(1));
}

TEST_F(Binary, ARosterOnAPipe) {
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  std::thread writer([&] { writeFile(folder.path("fifo"), crlf({"A", "B", "C", "D"})); });
  ToolRun run;
  run.args = {"fifo", "pairs.txt"};
  ToolResult r = runTool(folder, run);
  writer.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(3));
  EXPECT_EQ(pairs().size(), 6u * 12);
}

// The run holds the roster's pipe open, as its only reader: named as the
// pairing file too, its lines would go nowhere, so it is refused.
TEST_F(Binary, TheRostersPipeIsNotThePairingFile) {
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  std::thread writer([&] { writeFile(folder.path("fifo"), crlf({"A", "B", "C", "D"})); });
  ToolRun run;
  run.args = {"fifo", "fifo"};
  ToolResult r = runTool(folder, run);
  writer.join();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "roundrobin: cannot create 'fifo': it is the file being read\n");
  run.args = {"/dev/stdin", "/dev/stdin"};
  run.input = crlf({"A", "B", "C", "D"});
  r = runTool(folder, run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "roundrobin: cannot create '/dev/stdin': it is the file being read\n");
}

}  // namespace
