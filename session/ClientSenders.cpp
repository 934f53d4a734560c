// The senders of every client record, and the paced requests: each builds
// its record and sends it with the guaranteed send, or queues it for the
// 10 ms pump.
#include "platform/DebugLog.h"
#include "protocol/CommandRecords.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"

void CDvrClientApp::SendSessionStart() { SendPacket(cmd::SessionStart()); }

void CDvrClientApp::RequestConfigFile(uint16_t fileIndex) { m_Transfer.RequestFile(fileIndex); }

void CDvrClientApp::RequestUserGrade(uint32_t grade) {
  // An unknown grade returns before the login mark is taken, so the mark is kept for the next
  // valid request.
  if (grade != 0 && grade != 1 && grade != 2 && grade != 0xF001 && grade != 0xF002) return;
  // The search-only login mark rides on the next grade request, once.
  uint8_t flag = m_Server.TakeSearchUserLogin() ? 1 : 0;
  SendPacket(cmd::UserGradeRequest(flag, static_cast<uint16_t>(grade)));
}

void CDvrClientApp::SendAudioSelect(uint8_t channel, uint8_t value) { SendPacket(cmd::AudioSelect(channel, value)); }

void CDvrClientApp::SendAudioStop(uint8_t value) { SendPacket(cmd::AudioStop(value)); }

void CDvrClientApp::OpenSearch(int serverHigh, int serverLow) {
  SendPacket(cmd::SearchOpen(ServerWord(serverHigh, serverLow)));
}

void CDvrClientApp::RequestMonthMap(int serverHigh, int serverLow, uint16_t searchId, uint16_t year, uint16_t month) {
  // The month is set before the request leaves, so that an answer can't come in ahead of it.
  m_Search.SetFlagsMonth(year, month);
  SendPacket(cmd::MonthMapRequest(ServerWord(serverHigh, serverLow), searchId, year, month));
}

void CDvrClientApp::RequestDayMap(int serverHigh, int serverLow, uint16_t searchId, uint32_t camera, uint16_t year,
                                  uint16_t month, uint16_t day) {
  if (IFrameLink* f = m_Links.Frame()) f->SetWaitingForRecordMap();
  // Counted before the send, so that a quick answer finds its request already counted. Without a
  // client the count stays as it was.
  if (m_Link.Client()) m_Search.AddDayMapRequest(1);
  SendPacket(cmd::DayMapRequest(ServerWord(serverHigh, serverLow), searchId, camera, year, month, day));
}

void CDvrClientApp::SendSearchCancel(int serverHigh, int serverLow, uint16_t searchId, uint32_t camera, uint16_t year,
                                     uint16_t month, uint16_t day) {
  // Takes back the count that a day map request added, again only while there is a client.
  if (m_Link.Client()) m_Search.CancelDayMapRequest();
  SendPacket(cmd::SearchCancel(ServerWord(serverHigh, serverLow), searchId, camera, year, month, day));
  DVR_LOG("Cancel");
}

void CDvrClientApp::OpenSearchKW(int serverHigh, int serverLow, uint16_t value) {
  SendPacket(cmd::SearchOpenKW(ServerWord(serverHigh, serverLow), value));
}

void CDvrClientApp::RequestCameraDayMaps(int serverHigh, int serverLow, uint16_t searchId, int /*unused*/,
                                         uint16_t year, uint16_t month, uint16_t day) {
  // The reply count starts from zero before the first request goes out; resetting it after the
  // loop could lose answers that had already come in.
  m_Search.SetCameraDayMapReplies(0);
  if (IFrameLink* f = m_Links.Frame()) f->SetWaitingForRecordMap();
  // The amount must match the loop below, which sends one request for each of the kChannels
  // channels, whatever the server's camera count is.
  if (m_Link.Client()) m_Search.AddDayMapRequest(kChannels);
  for (uint16_t camera = 0; camera < kChannels; ++camera)
    SendPacket(cmd::CameraDayMapRequest(ServerWord(serverHigh, serverLow), searchId, camera, year, month, day));
}

void CDvrClientApp::RequestMp4Gop(int serverHigh, int serverLow, uint16_t searchId, uint8_t direction, uint16_t channel,
                                  uint8_t speed, uint8_t flag) {
  SendPacket(cmd::Mp4GopRequest(ServerWord(serverHigh, serverLow), searchId, direction, channel, speed, flag));
}

void CDvrClientApp::SendPtzCommand(uint8_t camera, uint8_t command, uint8_t parameter, uint8_t extra) {
  SendPacket(cmd::Ptz(camera, command, parameter, extra));
}

void CDvrClientApp::SendPtzExit(uint8_t camera) { SendPacket(cmd::PtzExit(camera)); }

void CDvrClientApp::SendLiveColor(uint8_t camera, uint32_t item, uint32_t value) {
  SendPacket(cmd::LiveColor(camera, item, value));
}

void CDvrClientApp::SendAlarmOutputOff(uint8_t output, uint32_t value) {
  if (m_Server.CurrentUser() != 0) return;  // only user 0 switches outputs off
  SendPacket(cmd::AlarmOutputOff(output, value));
}

void CDvrClientApp::SendConfigData(uint8_t subCode, uint16_t fileCode, uint32_t n, const uint8_t* data) {
  m_Transfer.SendData(subCode, fileCode, n, data);
}

void CDvrClientApp::RequestBackupInfo() { SendPacket(cmd::BackupInfoRequest()); }

void CDvrClientApp::SendBackupRange(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  SendPacket(cmd::BackupRange(from, to));
}

void CDvrClientApp::SendBackupStart() { SendPacket(cmd::BackupStart()); }

void CDvrClientApp::SendBackupCancel() { SendPacket(cmd::BackupCancel()); }

void CDvrClientApp::RequestMp4Live(uint8_t channel) { SendPacket(cmd::Mp4LiveRequest(channel)); }

void CDvrClientApp::SelectMp4LiveChannel(int channel) { SendPacket(cmd::Mp4LiveSelect(channel)); }

// ---- paced requests -----------------------------------------------------------------

void CDvrClientApp::RequestLiveVideo(uint8_t channel) {
  if (channel >= kChannels) return;
  if (m_Streams.Mp4LiveChannel() == channel) return;  // that channel streams MPEG-4 live
  // Nothing is sent here: the pacer holds the request until SendQueuedRequest takes it. The scale
  // and quality are those in force now, at queueing time.
  m_Pacer.QueueLive(channel, m_Settings.LiveSettings(), m_Link.IsModem());
}

void CDvrClientApp::RequestShownLive(int camera) {
  // In configuration only the live page's camera is asked for, never "all".
  if (m_Shown.DisplayMode() == kDisplayConfiguration && !IsCameraShown(camera)) return;
  // 255 stands for all cameras: with a camera count of 8 and only cameras 0 and 3 shown, just
  // those two are queued. Unlike the single camera path below, this one doesn't call
  // MarkLiveRequested.
  if (camera == 255) {
    for (int c = 0; c < m_Server.CameraCount(); ++c)
      if (IsCameraShown(c)) RequestLiveVideo(static_cast<uint8_t>(c));
    return;
  }
  if (IsCameraShown(camera)) {
    m_Shown.MarkLiveRequested(camera);
    RequestLiveVideo(static_cast<uint8_t>(camera));
  }
}

void CDvrClientApp::QueuePlaybackRequest(int serverHigh, int serverLow, uint16_t searchId, int mode,
                                         uint32_t cameraMask, uint8_t speed, uint16_t year, uint16_t month,
                                         uint16_t day, uint16_t hour, uint16_t minute) {
  uint8_t code;
  // The sign of the mode gives the direction and its size the kind: 1 and -1 play, 2 and -2 skip,
  // 0 goes to a time. With another value, such as 3, the function returns before the step state is
  // changed or anything is queued.
  switch (mode) {
    case 1:
      code = CMD_PLAY_FORWARD;
      break;
    case -1:
      code = CMD_PLAY_BACKWARD;
      break;
    case 2:
      code = CMD_PLAY_SKIP_FORWARD;
      break;
    case -2:
      code = CMD_PLAY_SKIP_BACK;
      break;
    case 0:
      code = CMD_PLAY_GOTO;
      break;
    default:
      return;
  }
  m_Search.SetStep(false);
  // The model's offset is added to the caller's speed and the sum is kept to a byte: with an
  // offset of 2, speed 3 becomes 5. Only the two play codes below put it into the request.
  speed = static_cast<uint8_t>(speed + m_Server.Traits().searchSpeedOffset);
  QueuedRequest req;
  req.code = code;
  req.flag = 0;
  req.word = ServerWord(serverHigh, serverLow);
  req.searchId = searchId;
  req.cameraMask = cameraMask;
  if (code == CMD_PLAY_FORWARD || code == CMD_PLAY_BACKWARD) req.speed = speed;
  // Only a jump to a time carries the date and time; for the other modes the caller's values are
  // ignored.
  if (code == CMD_PLAY_GOTO) {
    req.time.wYear = year;
    req.time.wMonth = month;
    req.time.wDay = day;
    req.time.wHour = hour;
    req.time.wMinute = minute;
  }
  m_Pacer.QueuePlayback(req);
}

// Sends one record per call, which keeps the requests spaced by the rhythm of the caller. The
// model's blueJumpFrames goes in at this point, not when the request was queued.
void CDvrClientApp::SendQueuedRequest() { SendPacket(m_Pacer.TakeNextRecord(m_Server.Traits().blueJumpFrames)); }
