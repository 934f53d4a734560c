// The senders of every client record: each builds its record and sends it
// with the guaranteed send.
#include "platform/DebugLog.h"
#include "protocol/CommandRecords.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"

void CDvrClientApp::SendSessionStart() { SendPacket(cmd::SessionStart()); }

void CDvrClientApp::RequestConfigFile(uint16_t fileIndex) { SendPacket(cmd::ConfigFileRequest(fileIndex)); }

void CDvrClientApp::RequestUserGrade(uint32_t grade) {
  if (grade != 0 && grade != 1 && grade != 2 && grade != 0xF001 && grade != 0xF002) return;
  // The search-only login mark rides on the next grade request, once.
  uint8_t flag = m_bSearchUserLogin.exchange(0) ? 1 : 0;
  SendPacket(cmd::UserGradeRequest(flag, static_cast<uint16_t>(grade)));
}

void CDvrClientApp::SendAudioSelect(uint8_t channel, uint8_t value) { SendPacket(cmd::AudioSelect(channel, value)); }

void CDvrClientApp::SendAudioStop(uint8_t value) { SendPacket(cmd::AudioStop(value)); }

void CDvrClientApp::OpenSearch(int a, int b) { SendPacket(cmd::SearchOpen(ServerWord(a, b))); }

void CDvrClientApp::RequestMonthMap(int a, int b, uint16_t searchId, uint16_t year, uint16_t month) {
  SendPacket(cmd::MonthMapRequest(ServerWord(a, b), searchId, year, month));
}

void CDvrClientApp::RequestDayMap(int a, int b, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month,
                                  uint16_t day) {
  if (m_pFrame) m_pFrame->SetWaitingForRecordMap();
  SendPacket(cmd::DayMapRequest(ServerWord(a, b), searchId, camera, year, month, day));
}

void CDvrClientApp::SendSearchCancel(int a, int b, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month,
                                     uint16_t day) {
  SendPacket(cmd::SearchCancel(ServerWord(a, b), searchId, camera, year, month, day));
  DVR_LOG("Cancel");
}

void CDvrClientApp::OpenSearchKW(int a, int b, uint16_t value) {
  SendPacket(cmd::SearchOpenKW(ServerWord(a, b), value));
}

void CDvrClientApp::RequestCameraDayMaps(int a, int b, uint16_t searchId, int /*unused*/, uint16_t year, uint16_t month,
                                         uint16_t day) {
  m_nCameraDayMapReplies = 0;
  if (m_pFrame) m_pFrame->SetWaitingForRecordMap();
  for (uint16_t camera = 0; camera < kChannels; ++camera)
    SendPacket(cmd::CameraDayMapRequest(ServerWord(a, b), searchId, camera, year, month, day));
}

void CDvrClientApp::RequestMp4Gop(int a, int b, uint16_t searchId, uint8_t direction, uint16_t channel, uint8_t speed,
                                  uint8_t flag) {
  SendPacket(cmd::Mp4GopRequest(ServerWord(a, b), searchId, direction, channel, speed, flag));
}

void CDvrClientApp::SendPtzCommand(uint8_t camera, uint8_t command, uint8_t parameter, uint8_t extra) {
  SendPacket(cmd::Ptz(camera, command, parameter, extra));
}

void CDvrClientApp::SendPtzExit(uint8_t camera) { SendPacket(cmd::PtzExit(camera)); }

void CDvrClientApp::SendLiveColor(uint8_t camera, uint32_t item, uint32_t value) {
  SendPacket(cmd::LiveColor(camera, item, value));
}

void CDvrClientApp::SendAlarmOutputOff(uint8_t output, uint32_t value) {
  if (m_ServerInfo.m_nCurrentUser != 0) return;  // only user 0 switches outputs off
  SendPacket(cmd::AlarmOutputOff(output, value));
}

void CDvrClientApp::SendConfigData(uint8_t subCode, uint16_t fileCode, uint32_t n, const uint8_t* data) {
  cmd::Bytes rec = cmd::ConfigData(subCode, fileCode, n, data);
  if (rec.empty()) {
    DVR_LOG("Config data of %u bytes refused", n);
    return;
  }
  SendPacket(rec);
}

void CDvrClientApp::RequestBackupInfo() { SendPacket(cmd::BackupInfoRequest()); }

void CDvrClientApp::SendBackupRange(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  SendPacket(cmd::BackupRange(from, to));
}

void CDvrClientApp::SendBackupStart() { SendPacket(cmd::BackupStart()); }

void CDvrClientApp::SendBackupCancel() { SendPacket(cmd::BackupCancel()); }

void CDvrClientApp::RequestMp4Live(uint8_t channel) { SendPacket(cmd::Mp4LiveRequest(channel)); }

void CDvrClientApp::SelectMp4LiveChannel(int channel) { SendPacket(cmd::Mp4LiveSelect(channel)); }
