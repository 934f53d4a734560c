// The remote backup dialog's decisions: the start check, the server's
// replies, and one end message per transfer whatever order the server's
// result, the worker and the user's buttons come in.
#include <gtest/gtest.h>

#include "search/backup/BackupDialogLogic.h"

using namespace backupdlg;
using Flow = RemoteBackupFlow;

namespace {
// Only the date and time of day are assigned, and nothing is checked or normalized. Time(2026, 2,
// 30, 0, 0, 0) really yields February 30, which the invalid-date cases below rely on.
SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
  SYSTEMTIME t;
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(mo);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  return t;
}
}  // namespace

// A start needs the selected size plus 10 MB to fit into the free space: 990 + 10 = 1000 still
// passes, 991 + 10 = 1001 does not. The sum must be formed in 64 bits. In 32 bits 0xFFFFFFF8 + 10
// becomes 2, and a selection of about 4 million GB-thousandths would seem to fit into 1000 MB.
TEST(BackupDialogLogic, StartCheck) {
  struct {
    uint32_t selected;
    uint64_t free;
    StartCheck want;
  } cases[] = {
      {0, 1000, StartCheck::kNoData},
      {990, 1000, StartCheck::kStart},            // 10 MB below the free space
      {991, 1000, StartCheck::kNoSpace},          // 9 MB below
      {0xFFFFFFF8u, 1000, StartCheck::kNoSpace},  // + 10 wraps in 32 bits
      {5, 0, StartCheck::kNoSpace},               // the free space is unknown
  };
  // The selected size is printed on failure because the rows have no names; it differs in each
  // row, so it identifies the one that failed.
  for (const auto& c : cases) EXPECT_EQ(CheckStart(c.selected, c.free), c.want) << c.selected;
}

TEST(BackupDialogLogic, ServerInfoAndSizeReplies) {
  // Month, day, hour, minute and second include one-digit values, so the expected texts also pin
  // the zero padding: March 9, 5 o'clock becomes 2026.03.09 and 05:00:00, with three spaces
  // between.
  const SYSTEMTIME oldest = Time(2026, 3, 9, 5, 0, 0), last = Time(2026, 3, 15, 23, 50, 9);
  ServerInfoView v = ServerInfo(oldest, last, 0, 0);
  EXPECT_EQ(v.kind, ServerInfoView::kData);
  EXPECT_EQ(v.oldest, "2026.03.09   05:00:00");
  EXPECT_EQ(v.last, "2026.03.15   23:50:09");
  EXPECT_EQ(v.sizeText, "0 Mbyte");
  EXPECT_TRUE(v.enable);

  // The last argument is the server's status: 0 shows the data, 1 means another user, and anything
  // else counts as no data. Only 0 enables the controls, and only when both dates are valid.
  v = ServerInfo(oldest, last, 0, 1);
  EXPECT_EQ(v.kind, ServerInfoView::kOtherUser);
  EXPECT_FALSE(v.enable);
  // Any other status, and status 0 with a date no picker can show.
  for (const auto& bad :
       {ServerInfo(oldest, last, 0, 2), ServerInfo(oldest, Time(2026, 2, 30, 0, 0, 0), 0, 0),
        ServerInfo(Time(0, 0, 0, 0, 0, 0), last, 0, 0), ServerInfo(oldest, Time(2026, 1, 1, 24, 0, 0), 0, 0)}) {
    // One bad date voids the whole view. In the second and fourth entries the oldest date is valid
    // and only the last one is not (February 30, hour 24), yet the oldest text must become No Data
    // too.
    EXPECT_EQ(bad.kind, ServerInfoView::kNoData);
    EXPECT_EQ(bad.oldest, "No Data");
    EXPECT_FALSE(bad.enable);
    EXPECT_EQ(bad.selected, 0u);
  }
  // The two dates pin the leap-year rule: 2024 is divisible by 4 and has a February 29, while 2100
  // is divisible by 100 but not by 400 and has none.
  EXPECT_TRUE(IsValidTime(Time(2024, 2, 29, 23, 59, 59)));
  EXPECT_FALSE(IsValidTime(Time(2100, 2, 29, 0, 0, 0)));

  // 4000000000 lies above 2147483647, the largest signed 32-bit value, so a signed conversion on
  // the way to the number or its text would show up here as a negative size.
  SizeView s = SelectedSize(0, 4000000000u);
  EXPECT_EQ(s.selected, 4000000000u);
  EXPECT_EQ(s.sizeText, "4000000000 Mbyte");
  // With a status other than 0 the size sent along is dropped: 77 becomes 0. A selection of 0 is
  // what CheckStart answers with kNoData, so a refused size cannot start a backup.
  s = SelectedSize(2, 77);
  EXPECT_EQ(s.selected, 0u);
  EXPECT_EQ(s.sizeText, "0 Mbyte");
  s = SelectedSize(1, 77);
  EXPECT_TRUE(s.otherUser);
  EXPECT_EQ(s.selected, 0u);
}

TEST(BackupDialogLogic, EndMessages) {
  EXPECT_STREQ(EndMessage(99).text, "Backup Completed");
  EXPECT_STREQ(EndMessage(1).text, "Backup Cancled");
  EXPECT_STREQ(EndMessage(2).key, "BackupSomeError");
  EXPECT_STREQ(EndMessage(3).key, "BackupSomeConfigError");
  // A code without an entry of its own has a null key, so a caller must test the key before using
  // it as a string.
  EXPECT_EQ(EndMessage(4).key, nullptr);
  EXPECT_STREQ(EndMessage(kSessionEnded).key, "BackupSessionEnded");
}

// Each case drives one flow through its steps and compares the whole action returned by every
// step, so a message that comes twice, too early or not at all fails at the exact step.
TEST(BackupDialogLogic, OneEndMessagePerTransfer) {
  // The three reports a worker can give here: everything received, failed by itself, and stopped
  // from outside. Both bad ends carry report 1; the flag decides whether the server still has to
  // be told, so failed expects a cancel to be sent and stopped does not.
  BackupEndReport done{99, false, "/f"}, failed{1, false, "/f"}, stopped{1, true, "/f"};
  // An event fed to the flow. The number is read only for kServer, as the result code, and the
  // report only for kWorker. The loop dereferences that pointer unchecked, so a kWorker step must
  // set it.
  struct Step {
    // kStart8, kGo8: a type-8 server, which backs up without a data channel.
    enum { kStart, kStart8, kGo, kGo8, kStop, kCancel, kAbort, kServer, kWorker, kSessionEnd } what;
    int arg = 0;
    const BackupEndReport* end = nullptr;
  };
  // ended: the backup ended (the controls come back); every end with a
  // message, and the type-8 server's 99 without one.
  auto act = [](bool cancel, bool interrupt, bool close, int message, bool ini, bool ended = false) {
    Flow::Action a;
    a.sendCancel = cancel;
    a.interruptWorker = interrupt;
    a.closeNow = close;
    a.message = message;
    a.writeIni = ini;
    // A message implies the end, so act(0, 0, 0, 2, 0) expects ended without saying so, while
    // act(1, 1, 0, 0, 0) expects a backup that goes on. The last argument is needed only for an
    // end without a message.
    a.ended = ended || message != 0;
    return a;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<Step, Flow::Action>> steps;
  };
  using S = Step;
  // Also the expectation for starts and go signals: they return no action, so the loop compares an
  // untouched default one.
  const Flow::Action none;
  // Once the go has come on a data channel, the worker alone brings the end message, because it
  // may still be writing files. A server result of 2 therefore only interrupts it and is
  // remembered: the worker then reports 1, but the message is 2. Before the go, or with type 8,
  // there is no worker to wait for, so the server's result ends the backup directly and a cancel
  // closes the dialog at once.
  std::vector<Case> cases = {
      {"complete",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kWorker, 0, &done}, act(0, 0, 0, 99, 1)},
        {{S::kServer, 99}, none}}},
      {"server 99 overtakes the data",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kServer, 99}, none},
        {{S::kWorker, 0, &done}, act(0, 0, 0, 99, 1)}}},
      {"stop mid-transfer, server answers after the worker",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kStop}, act(1, 1, 0, 0, 0)},
        {{S::kWorker, 0, &stopped}, act(0, 0, 0, 1, 0)},
        {{S::kServer, 1}, none}}},
      {"stop mid-transfer, server answers first",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kStop}, act(1, 1, 0, 0, 0)},
        {{S::kServer, 1}, act(0, 1, 0, 0, 0)},
        {{S::kWorker, 0, &stopped}, act(0, 0, 0, 1, 0)}}},
      {"stop before the go",
       {{{S::kStart}, none},
        {{S::kStop}, act(1, 0, 0, 0, 0)},
        {{S::kServer, 1}, act(0, 0, 0, 1, 0)},
        {{S::kServer, 1}, none}}},
      {"server error 2 mid-transfer",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kServer, 2}, act(0, 1, 0, 0, 0)},
        {{S::kWorker, 0, &stopped}, act(0, 0, 0, 2, 0)}}},
      {"server error 3 before the go", {{{S::kStart}, none}, {{S::kServer, 3}, act(0, 0, 0, 3, 0)}}},
      {"worker fails: the server is told",
       {{{S::kStart}, none}, {{S::kGo}, none}, {{S::kWorker, 0, &failed}, act(1, 0, 0, 1, 0)}}},
      {"cancel mid-transfer closes after the worker",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kCancel}, act(1, 1, 0, 0, 0)},
        {{S::kWorker, 0, &stopped}, act(0, 0, 1, 1, 0)},
        {{S::kServer, 1}, none}}},
      {"cancel idle closes at once", {{{S::kCancel}, act(0, 0, 1, 0, 0)}}},
      {"cancel before the go", {{{S::kStart}, none}, {{S::kCancel}, act(1, 0, 1, 0, 0)}, {{S::kServer, 1}, none}}},
      {"server abort mid-transfer",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kAbort}, act(0, 1, 0, 0, 0)},
        {{S::kWorker, 0, &stopped}, act(0, 0, 1, 1, 0)}}},
      // Results that end a backup before any data came: the running state
      // ends, with a message.
      {"result other than 1, 2, 3, 99 before the go",
       {{{S::kStart}, none}, {{S::kServer, 7}, act(0, 0, 0, 1, 0)}, {{S::kServer, 1}, none}, {{S::kStop}, none}}},
      {"server 99 before the go: nothing was copied",
       {{{S::kStart}, none}, {{S::kServer, 99}, act(0, 0, 0, 1, 0)}, {{S::kCancel}, act(0, 0, 1, 0, 0)}}},
      {"result other than 1, 2, 3, 99 mid-transfer: the worker ends it",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kServer, 7}, none},
        {{S::kWorker, 0, &failed}, act(1, 0, 0, 1, 0)}}},
      // Type 8: the server's result after its go ends the backup.
      {"type 8: 99",
       {{{S::kStart8}, none},
        {{S::kGo8}, none},
        {{S::kServer, 99}, act(0, 0, 0, 0, 0, true)},
        {{S::kStop}, none},
        {{S::kCancel}, act(0, 0, 1, 0, 0)}}},
      {"type 8: 1",
       {{{S::kStart8}, none}, {{S::kGo8}, none}, {{S::kServer, 1}, act(0, 0, 0, 1, 0)}, {{S::kStop}, none}}},
      {"type 8: 2",
       {{{S::kStart8}, none}, {{S::kGo8}, none}, {{S::kServer, 2}, act(0, 0, 0, 2, 0)}, {{S::kStop}, none}}},
      {"type 8: 3",
       {{{S::kStart8}, none}, {{S::kGo8}, none}, {{S::kServer, 3}, act(0, 0, 0, 3, 0)}, {{S::kStop}, none}}},
      {"type 8: 7",
       {{{S::kStart8}, none}, {{S::kGo8}, none}, {{S::kServer, 7}, act(0, 0, 0, 1, 0)}, {{S::kStop}, none}}},
      {"type 8: result before the go", {{{S::kStart8}, none}, {{S::kServer, 2}, act(0, 0, 0, 2, 0)}}},
      {"type 8: stop after the go, the server answers",
       {{{S::kStart8}, none},
        {{S::kGo8}, none},
        {{S::kStop}, act(1, 0, 0, 0, 0)},
        {{S::kServer, 1}, act(0, 0, 0, 1, 0)}}},
      {"type 8: cancel after the go closes at once",
       {{{S::kStart8}, none}, {{S::kGo8}, none}, {{S::kCancel}, act(1, 0, 1, 0, 0)}, {{S::kServer, 1}, none}}},
      // The session ends: what waits for the server's answers on it ends;
      // the data channel has its own connection and its worker ends it.
      {"session ends before the go",
       {{{S::kStart}, none},
        {{S::kSessionEnd}, act(0, 0, 0, kSessionEnded, 0)},
        {{S::kServer, 1}, none},
        {{S::kStop}, none},
        {{S::kCancel}, act(0, 0, 1, 0, 0)}}},
      {"session ends while a stop waits for the server's answer",
       {{{S::kStart}, none},
        {{S::kStop}, act(1, 0, 0, 0, 0)},
        {{S::kSessionEnd}, act(0, 0, 0, kSessionEnded, 0)},
        {{S::kServer, 1}, none}}},
      {"session ends mid-transfer: the worker ends it",
       {{{S::kStart}, none},
        {{S::kGo}, none},
        {{S::kSessionEnd}, none},
        {{S::kWorker, 0, &failed}, act(1, 0, 0, 1, 0)},
        {{S::kSessionEnd}, none}}},
      {"type 8: session ends after the go",
       {{{S::kStart8}, none},
        {{S::kGo8}, none},
        {{S::kSessionEnd}, act(0, 0, 0, kSessionEnded, 0)},
        {{S::kServer, 99}, none},
        {{S::kCancel}, act(0, 0, 1, 0, 0)}}},
      {"session ends idle and after an end",
       {{{S::kSessionEnd}, none},
        {{S::kStart}, none},
        {{S::kServer, 3}, act(0, 0, 0, 3, 0)},
        {{S::kSessionEnd}, none}}},
      {"type 8: the next backup after an end",
       {{{S::kStart8}, none},
        {{S::kGo8}, none},
        {{S::kServer, 99}, act(0, 0, 0, 0, 0, true)},
        {{S::kStart8}, none},
        {{S::kGo8}, none},
        {{S::kServer, 3}, act(0, 0, 0, 3, 0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new flow for each case, so no case inherits a pending stop, close or result from the one
    // before it.
    Flow flow;
    int i = 0;
    for (const auto& [step, want] : c.steps) {
      // The step's index joins the case name in the trace, since the same kind of step can occur
      // several times in one case.
      SCOPED_TRACE(i++);
      Flow::Action got;
      switch (step.what) {
        case S::kStart:
        case S::kStart8:
          // The argument tells whether a data channel will be used: true for kStart, false for
          // kStart8. It decides later whether the go wakes a worker.
          flow.Start(step.what == S::kStart);
          EXPECT_TRUE(flow.Running());
          EXPECT_FALSE(flow.CloseWhenDone());
          break;
        case S::kGo:
          EXPECT_TRUE(flow.ServerReady());
          break;
        case S::kGo8:
          EXPECT_FALSE(flow.ServerReady()) << "no worker to wake";
          // The false above does not mean that the go was refused: the backup runs on at the
          // server, and its result will end it.
          EXPECT_TRUE(flow.Running());
          break;
        case S::kStop:
          got = flow.Stop();
          break;
        case S::kCancel:
          got = flow.Cancel();
          break;
        case S::kAbort:
          got = flow.ServerAbort();
          break;
        case S::kServer:
          got = flow.ServerResult(step.arg);
          break;
        case S::kWorker:
          got = flow.WorkerEnd(*step.end);
          // The worker's report ends the running state in every case, whatever the server or the
          // user did before.
          EXPECT_FALSE(flow.Running());
          break;
        case S::kSessionEnd:
          got = flow.SessionEnded();
          break;
      }
      EXPECT_EQ(got.sendCancel, want.sendCancel);
      EXPECT_EQ(got.interruptWorker, want.interruptWorker);
      EXPECT_EQ(got.closeNow, want.closeNow);
      EXPECT_EQ(got.message, want.message);
      EXPECT_EQ(got.writeIni, want.writeIni);
      EXPECT_EQ(got.ended, want.ended);
      // Checked in this direction only. A cancel before the go returns closeNow without ended, so
      // a missing ended says nothing about the running state.
      if (got.ended) {
        EXPECT_FALSE(flow.Running());
      }
    }
  }
}

// A go counts only while a start is waiting for it, and it uses that start up. Otherwise a late or
// repeated signal from the server would wake the worker for a backup nobody is waiting for.
TEST(BackupDialogLogic, GoWithoutAPendingStartStartsNothing) {
  Flow flow;
  EXPECT_FALSE(flow.ServerReady());  // never started
  flow.Start();
  flow.Stop();
  EXPECT_FALSE(flow.ServerReady());  // late, after Stop
  // Starting again is possible although the server never answered the stop above.
  flow.Start();
  flow.SessionEnded();
  EXPECT_FALSE(flow.ServerReady());  // late, after the session's end
  flow.Start();
  EXPECT_TRUE(flow.ServerReady());
  EXPECT_FALSE(flow.ServerReady());  // a second go for one start
  flow.Cancel();
  EXPECT_EQ(flow.GetPhase(), Flow::Phase::kTransferring);  // until the worker reports
}
