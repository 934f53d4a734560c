// The receive dispatcher and the handlers of every server record. They run
// on the transport's threads, write the application's parts, and reach the
// windows only through Links(), whose implementations hand the work to the
// GUI thread. SVR_CONFIG_FILE and SVR_CONFIG_APPLY_RESULT go to Transfer().
#include <cstring>
#include <ctime>

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/PtzCommands.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"

namespace {

// A variable part of count x unit bytes at offset must lie inside the record.
bool Fits(size_t recordSize, size_t offset, uint64_t count, uint64_t unit) {
  // The offset is tested first so that the subtraction cannot wrap below zero, and the product is
  // formed in 64 bits. For a 100-byte record with its variable part at 20, four units of 20 bytes
  // fit exactly (80 <= 80) and five do not.
  return offset <= recordSize && count * unit <= recordSize - offset;
}

}  // namespace

// Byte 0 selects the handler. The length is compared with the fixed layout of that code before any
// handler runs, and the handlers rely on it: they read their fixed fields without testing the size
// again and check only a variable part. A new record code therefore needs its fixed length as well
// as a case here, or it is dropped silently.
void CDvrClientApp::DispatchPacket(const BYTE* data, size_t size) {
  if (!data || size == 0) return;
  const uint8_t code = data[0];
  if (code < SVR_NOTICE || code > SVR_MP4_LIVE_END) return;
  const size_t fixed = svr::FixedLength(code);
  if (fixed == 0) return;  // a code no handler takes
  if (size < fixed) {
    DVR_LOG("Record %u dropped: %zu bytes, its layout needs %zu", code, size, fixed);
    return;
  }
  switch (code) {
    case SVR_NOTICE:
      OnNotice(data, size);
      break;
    case SVR_SERVER_INFO:
      OnServerInfo(data, size);
      break;
    case SVR_CONFIG_FILE:
      m_Transfer.OnConfigFile(data, size);
      break;
    case SVR_USER_GRADE:
      OnUserGrade(data, size);
      break;
    case SVR_LIVE_FRAME:
      OnLiveFrame(data, size);
      break;
    case SVR_AUDIO_RESET:
      OnAudioReset(data, size);
      break;
    case SVR_AUDIO_DATA:
      OnAudioData(data, size);
      break;
    case SVR_SEARCH_OPENED:
    case SVR_SEARCH_OPENED_2:
      OnSearchOpened(data, size);
      break;
    case SVR_MONTH_MAP:
      OnMonthMap(data, size);
      break;
    case SVR_DAY_MAP:
      OnDayMap(data, size);
      break;
    case SVR_SEARCH_FRAME:
      OnSearchFrame(data, size);
      break;
    case SVR_SEARCH_STATUS:
      OnSearchStatus(data, size);
      break;
    case SVR_CAMERA_DAY_MAP:
      OnCameraDayMap(data, size);
      break;
    case SVR_MP4_GOP_FIRST:
      OnMp4GopFirst(data, size);
      break;
    case SVR_MP4_GOP_NEXT:
      OnMp4GopNext(data, size);
      break;
    case SVR_MP4_BUFFERING:
      OnMp4Buffering(data, size);
      break;
    case SVR_REQUEST_RESULT:
    case SVR_REQUEST_RESULT_2:
      OnRequestResult(data, size);
      break;
    case SVR_PTZ_INFO:
      OnPtzInfo(data, size);
      break;
    case SVR_ALARM_OUTPUTS:
      OnAlarmOutputs(data, size);
      break;
    case SVR_CONFIG_APPLY_RESULT:
      m_Transfer.OnConfigApplyResult(data, size);
      break;
    case SVR_BACKUP_INFO:
      OnBackupInfo(data, size);
      break;
    case SVR_BACKUP_SIZE:
      OnBackupSize(data, size);
      break;
    case SVR_BACKUP_GO:
      OnBackupGo(data, size);
      break;
    case SVR_BACKUP_RESULT:
      OnBackupResult(data, size);
      break;
    case SVR_MP4_LIVE_REPLY:
      OnMp4LiveReply(data, size);
      break;
    case SVR_MP4_LIVE_HEADER:
      OnMp4LiveHeader(data, size);
      break;
    case SVR_MP4_LIVE_DATA:
      OnMp4LiveData(data, size);
      break;
    case SVR_MP4_LIVE_END:
      OnMp4LiveEnd(data, size);
      break;
    default:
      break;
  }
}

// ---- notices ----------------------------------------------------------------

// Ends configuration, search or pan/tilt, and with withAudio the open audio
// channel.
void CDvrClientApp::EndUserActivity(bool withAudio) {
  // The display mode is read once, so both branches judge the same value. The pan/tilt test is
  // separate from them and runs whichever display was found. Without a frame only the audio step
  // remains.
  if (IFrameLink* f = m_Links.Frame()) {
    const int display = m_Shown.DisplayMode();
    if (display == kDisplayConfiguration) {
      f->LeaveConfiguration();
      m_Links.PostToFrame(WM_SERVER_CONFIG_CHANGED, 0);
    } else if (IsSearchDisplay(display)) {
      f->LeaveSearch();
    }
    if (IsPanTiltScreen(ScreenMode())) f->SetScreenMode(kScreenLive);
  }
  if (withAudio)
    if (IAudioLink* a = m_Links.Audio()) a->CloseSelectedChannel();
}

void CDvrClientApp::OnNotice(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint8_t notice = r.u8(2);
  // The model's traits decide which notices count: with searchEndNotices set, notices 1 and 4 are
  // ignored and 6 and 13 are acted on; without it, the reverse holds.
  const ModelTypeTraits& traits = m_Server.Traits();
  IRemoteBackupDialog* backup = m_Links.BackupDialog();
  switch (notice) {
    case 1:
      if (traits.searchEndNotices) break;
      [[fallthrough]];
    // Reached directly by notice 7 on every model, and by notice 1 only on models without
    // searchEndNotices. User activity and a running backup are ended before the disconnect is
    // posted; a backup on a model with ownBackup is left alone.
    case 7:
      EndUserActivity(true);
      if (backup && backup->IsBackupRunning() && !traits.ownBackup) backup->OnServerAbort();
      m_Links.PostToFrame(WM_SERVER_DISCONNECT, 0);
      m_Links.PostToFrame(WM_SERVER_RESULT, 0);
      break;
    case 2:
      DVR_LOG("Server Msg Search");
      break;
    case 3:
      // The frame link keeps the order of posted messages, so here the result reaches the frame
      // ahead of the disconnect, the opposite of notice 7. User activity is not ended by this
      // handler.
      m_Links.PostToFrame(WM_SERVER_RESULT, 2);
      m_Links.PostToFrame(WM_SERVER_DISCONNECT, 1);
      break;
    case 4:
      // A running backup makes this notice a no-op, so the session is kept; a missing backup
      // dialog counts as no backup running. Unlike notice 7, the audio channel is not closed here.
      if ((!backup || !backup->IsBackupRunning()) && !traits.searchEndNotices) {
        m_Links.PostToFrame(WM_SERVER_RESULT, 1);
        EndUserActivity(false);
        m_Links.PostToFrame(WM_SERVER_DISCONNECT, 0);
      }
      break;
    case 5: {
      // Has an effect only during an upload, which is aborted before the frame hears of the result
      // and the disconnect.
      if (m_Transfer.UploadInProgress()) {
        m_Transfer.AbortUpload();
        m_Links.PostToFrame(WM_SERVER_RESULT, 3);
        m_Links.PostToFrame(WM_SERVER_DISCONNECT, 0);
      }
      break;
    }
    case 6:
      if (traits.searchEndNotices)
        if (IFrameLink* f = m_Links.Frame()) {
          // Ends the search alone: no disconnect is posted, and nothing happens when the display
          // is not a search display.
          if (IsSearchDisplay(m_Shown.DisplayMode())) {
            f->LeaveSearch();
            m_Links.PostToFrame(WM_SERVER_RESULT, 4);
          }
        }
      break;
    case 13:
      if (traits.searchEndNotices)
        if (IFrameLink* f = m_Links.Frame())
          if (f->IsBusyPopupShown()) m_Links.PostToFrame(WM_SERVER_RESULT, 5);
      break;
    default:
      break;
  }
}

// ---- login ------------------------------------------------------------------

void CDvrClientApp::OnServerInfo(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint8_t byte1 = r.u8(1), type = r.u8(2);
  // The type is stored before anything else because later handlers take their model traits from
  // m_Server.
  m_Server.SetType(type);
  m_Server.SetInfoBytes(byte1, r.u8(3), r.u8(4));
  const ModelTypeTraits& traits = ModelTraitsOf(type);
  // Scaling needs both sides: the model must be capable of it and byte 1 must be exactly 1. Any
  // other value of that byte turns it off.
  m_Server.SetScaleSupport(traits.liveScaling && byte1 == 1);
  if (traits.known) {
    RequestConfigFile(0);
    return;
  }
  // Nothing can be downloaded for this model, and the connect dialog would
  // wait for it forever: one message, and the session ends.
  DVR_LOG("Server model type %u is not known; no configuration requested", type);
  m_Links.PostToFrame(WM_CONNECT_FAILED, kConnectFailedModel);
}

void CDvrClientApp::OnUserGrade(const BYTE* rec, size_t n) {
  // Stores the granted grade, passes the answer to whoever waits for it, refreshes the menu and
  // layout, and may open a search. On role-login models a refusal only sets the grade to 0 and the
  // rest still runs; on the others it shows a message, posts a disconnect and returns before any
  // waiter is signalled.
  plat::RecordReader r(rec, n);
  const uint16_t grade = r.u16(2);
  const uint32_t granted = r.u32(4);
  IFrameLink* f = m_Links.Frame();
  if (m_Server.Traits().roleLogin) {
    const bool pending = f && f->TakeSearchGradeRequest();  // cleared in every case
    if (granted) {
      m_Server.SetUserGrade(grade);
      if (grade == 0 && (m_Server.ConfigRight() || m_Server.SearchRight()) && pending) m_Links.ShowKey("zndvr_6");
    } else {
      m_Server.SetUserGrade(0);
    }
  } else {
    if (!granted) {
      m_Links.ShowKey("zndvr_3");
      PostServerDisconnect(0);
      return;
    }
    m_Server.SetUserGrade(grade);
  }
  // A running user-grade wait takes the answer; otherwise a granted search
  // grade is confirmed here.
  const bool waited = m_UserGradeWait.SignalAnswer() || (f && f->SignalUserGradeEvent());
  if (!waited) {
    const int now = m_Server.UserGrade();
    if (now == 1 || now == 2) {
      // Without a waiter, grade 1 becomes 0xF001 and grade 2 becomes 0xF002; the new value is
      // stored and requested from the server, whose reply comes back through this handler.
      m_Server.SetUserGrade(now | 0xF000);
      RequestUserGrade(static_cast<uint32_t>(now | 0xF000));
    }
  }
  if (f) {
    f->EnableMenuByRights();
    f->UpdateChannelCount();
    f->SelectLayout(2);
  }
  // The grade is read afresh because the block above may have replaced a plain 1 or 2. The search
  // is opened only for those plain values; the model family decides which of the two calls is
  // used.
  const int now = m_Server.UserGrade();
  if (now == 1 || now == 2) {
    if (ModelFamilyOf(m_Server.Family()).searchOpenWithValue)
      OpenSearchKW(0, kThisServer, 99);
    else
      OpenSearch(0, kThisServer);
  }
}

// ---- live -------------------------------------------------------------------

void CDvrClientApp::OnLiveFrame(const BYTE* rec, size_t n) {
  // The steps after the channel check are ordered so that the request cycle keeps running: the
  // frame is first counted as an answer, then drawn if possible, and at the end the next one is
  // requested. Only a bad channel or a camera the user may not see stops the cycle here.
  plat::RecordReader r(rec, n);
  const uint8_t channel = r.u8(2);
  const uint8_t streamType = r.u8(24);
  const uint32_t size = r.u32(25);
  // Must come before the pacer and the stream services are touched, since both are addressed by
  // channel.
  if (channel >= kChannels) {
    DVR_LOG("Live frame for channel %u dropped", channel);
    return;
  }
  // A size that does not fit drops the picture, but the frame still answers
  // its request: the next one is asked for below, so the pane goes on.
  const bool fits = Fits(n, svr::kLiveFrameHeader, size, 1) && size <= CStreamServices::kFrameBufferSize;
  if (!fits) DVR_LOG("Live frame of %u bytes dropped (%zu present)", size, n - svr::kLiveFrameHeader);
  IFrameLink* f = m_Links.Frame();
  // Converts bytes to kilobits rounded to the nearest: 1100 bytes give (8800 + 500) / 1000 = 9,
  // and 62 bytes give 0. The 64-bit product keeps the multiplication from overflowing.
  if (fits && m_bDebugMode && f) f->AddFrameCounters(1, static_cast<uint32_t>((uint64_t{size} * 8 + 500) / 1000));

  // One request fewer outstanding; a stray frame never takes the count below 0.
  m_Pacer.LiveFrameReceived(channel);
  if (f) f->SetLastLiveFrameTime(channel, static_cast<int64_t>(std::time(nullptr)));
  m_Pacer.SetLiveFrameArrived(true);

  // The user may not see this camera: no picture, no further request.
  if (!m_Server.CameraAllowed(channel)) return;

  // An empty frame of type 128 or 4 carries no picture and skips the decoder, yet the next frame
  // is still requested. An empty frame of another type does reach the decoder, with size 0.
  const bool statusOnly = size == 0 && (streamType == 128 || streamType == 4);
  if (fits && !statusOnly) {
    // The decoder gets a copy in the frame buffer, which search frames use too, so it must be
    // taken before the copy and released after the decoder returns. If it cannot be taken, this
    // picture is skipped and the live cycle goes on.
    if (m_Streams.TakeFrameBuffer()) {
      m_Streams.SetLiveFrameTime(channel, r.time(4));
      if (size) std::memcpy(m_Streams.FrameBuffer(), rec + svr::kLiveFrameHeader, size);
      if (IFrameDecoder* d = m_Links.Decoder()) d->OnLiveFrame(m_Streams.FrameBuffer(), streamType, size, channel);
      m_Streams.ReleaseFrameBuffer();
    }
  }
  // The next picture of a camera the display still shows.
  RequestShownLive(channel);
}

void CDvrClientApp::OnAudioReset(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  // Any channel: the ring is emptied and that channel asked to stop.
  if (IAudioLink* a = m_Links.Audio()) a->AudioResetAndRequest(r.u8(2), r.u8(3));
}

void CDvrClientApp::OnAudioData(const BYTE* rec, size_t n) {
  // The whole record is passed on with its header, so reading its fields is left to the audio
  // link.
  if (IAudioLink* a = m_Links.Audio()) a->AudioOnPacket(rec, n);
}

// ---- search -----------------------------------------------------------------

void CDvrClientApp::OnSearchOpened(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t word = r.u16(2), searchId = r.u16(4);
  if (!IsThisServer(word)) return;
  // The id 65535 means that no search was opened: the user gets a message and the previously
  // stored id stays as it was.
  if (searchId == 65535) {
    m_Links.ShowKey("zndvr_7");
    return;
  }
  m_Search.SetId(searchId);
  // The first month asked for is the current one by this computer's local clock. tm_year counts
  // from 1900 and tm_mon from 0, so March 2024 is held as 124 and 2 and requested as 2024 and 3.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  RequestMonthMap(word / 100, kThisServer, searchId, static_cast<uint16_t>(local.tm_year + 1900),
                  static_cast<uint16_t>(local.tm_mon + 1));
}

void CDvrClientApp::OnMonthMap(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint32_t mask = r.u32(22);
  // The mask is stored in the search state before the calendars are invalidated, so a repaint
  // finds the new days.
  m_Search.SetDayFlags(mask);
  if (ISearchViews* v = m_Links.SearchViews()) v->InvalidateCalendars(mask);
}

void CDvrClientApp::FinishRecordMap() {
  // Shared last step of both kinds of day map: it runs after the minutes have been stored, so the
  // time bar is redrawn from the new data.
  if (ISearchViews* v = m_Links.SearchViews()) v->InvalidateTimeBar();
}

void CDvrClientApp::OnDayMap(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t word = r.u16(2);
  const uint32_t mask = r.u32(6);
  const uint16_t count = r.u16(11);
  // Every reply answers the oldest request still owed one, even a broken one.
  // The reply of a request that a newer one replaced is dropped: the newer
  // map is still to come.
  if (m_Search.TakeDayMapReply() == CSearchState::MapReply::kStale) {
    DVR_LOG("Day map of an earlier request dropped");
    return;
  }
  // The wait ends with any reply, a broken one too (its map stays as it was).
  if (IFrameLink* f = m_Links.Frame()) f->RecordMapArrived(true);
  // Guards the block pointers computed in the loop below. A map that is too short is dropped
  // whole, before any camera's minutes are replaced.
  if (!Fits(n, svr::kDayMapHeader, count, svr::kDayMapBlock)) {
    DVR_LOG("Day map with %u blocks dropped (%zu bytes)", count, n);
    return;
  }
  if (!IsThisServer(word)) {
    m_Links.ShowKey("zndvr_8");
    return;
  }
  ISearchViews* v = m_Links.SearchViews();
  size_t k = 0;
  // Blocks are packed without gaps, in camera order, for the cameras whose mask bit is set. With
  // mask 5 and two blocks, camera 0 gets block 0, camera 1 gets null and camera 2 gets block 1. A
  // camera whose bit is set after the blocks have run out also gets null.
  for (int camera = 0; camera < kChannels; ++camera) {
    const uint8_t* minutes = nullptr;
    if (((mask >> camera) & 1) && k < count) {
      minutes = rec + svr::kDayMapHeader + k * svr::kDayMapBlock;
      ++k;
    }
    if (v) v->StoreDayMap(camera, minutes);
  }
  FinishRecordMap();
}

void CDvrClientApp::OnSearchFrame(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint8_t flags = r.u8(1);
  const uint16_t word = r.u16(2);
  const uint8_t channel = r.u8(6);
  const uint32_t size = r.u32(34);
  if (channel >= kChannels) {
    DVR_LOG("Search frame for channel %u dropped", channel);
    return;
  }
  // The first test keeps the copy inside the record and the second keeps it inside the frame
  // buffer; both are needed. Unlike a live frame, a search frame that fails is dropped entirely,
  // with no follow-up request from here.
  if (!Fits(n, svr::kSearchFrameHeader, size, 1) || size > CStreamServices::kFrameBufferSize) {
    DVR_LOG("Search frame of %u bytes dropped (%zu present)", size, n - svr::kSearchFrameHeader);
    return;
  }
  IFrameLink* f = m_Links.Frame();
  if (m_bDebugMode && f) f->AddFrameCounters(1, static_cast<uint32_t>((uint64_t{size} * 8 + 500) / 1000));
  // Set before the pane filter, so the flag is taken even from a frame that is not drawn.
  if (m_Server.Traits().blueJumpFrames && (flags & 8)) m_Search.SetBlueFrame(true);
  // The pane and server filters apply only while a search screen is up; on other screens the frame
  // goes straight to the decoder. A layout without panes shows nothing, so its frames are dropped.
  if (IsSearchScreen(ScreenMode())) {
    const int panes = PanesOfLayout(Layout());
    if (panes == 0 || !m_Shown.IsInPanes(channel, panes)) return;
    if (!IsThisServer(word)) return;
  }
  if (m_Streams.TakeFrameBuffer()) {
    if (size) std::memcpy(m_Streams.FrameBuffer(), rec + svr::kSearchFrameHeader, size);
    // The decoder receives the original record for the header fields and the buffer copy for the
    // picture.
    if (IFrameDecoder* d = m_Links.Decoder()) d->OnSearchFrame(rec, n, m_Streams.FrameBuffer(), size);
    m_Streams.ReleaseFrameBuffer();
  }
  // A frame that gets this far restarts the count kept by OnSearchStatus, even if the buffer could
  // not be taken. Frames rejected above leave the count alone.
  m_Search.SetStatusCount(0);
}

void CDvrClientApp::OnSearchStatus(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (IsThisServer(r.u16(2))) m_Search.SetStep(true);
  // Status records add up until a search frame resets them. When the count reaches 5, playback is
  // stopped and counting starts again from 0.
  if (m_Search.AddStatus() >= 5) {
    m_Search.SetStatusCount(0);
    if (ISearchViews* v = m_Links.SearchViews()) v->StopPlayback();
  }
}

void CDvrClientApp::OnCameraDayMap(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t camera = r.u16(6);
  // A stale reply returns before the counting below, so leftovers of a replaced request cannot
  // complete the newer set too early.
  if (m_Search.TakeDayMapReply() == CSearchState::MapReply::kStale) {
    DVR_LOG("Camera day map of an earlier request dropped");
    return;
  }
  // A reply for a camera that cannot be is dropped but still counted, so
  // that the wait for the sixteen ends.
  if (camera >= kChannels)
    DVR_LOG("Camera day map for camera %u dropped", camera);
  else if (ISearchViews* v = m_Links.SearchViews())
    v->StoreDayMap(camera, m_Server.Info()->Camera(camera).Present() ? rec + 9 : nullptr);
  // One reply comes per camera, so the wait ends only when the count reaches kChannels; it is then
  // zeroed for the next request. The false argument leaves the busy pop-up alone, whereas OnDayMap
  // asks for it to be hidden.
  if (m_Search.AddCameraDayMapReply() >= kChannels) {
    m_Search.SetCameraDayMapReplies(0);
    if (IFrameLink* f = m_Links.Frame()) f->RecordMapArrived(false);
    FinishRecordMap();
  }
}

// ---- MPEG-4 search groups -------------------------------------------------------

void CDvrClientApp::OnMp4GopFirst(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t channel = r.u16(6), count = r.u16(8);
  // The check covers all count descriptors, so it must precede the read of the first descriptor's
  // bias below.
  if (channel >= kChannels || !Fits(n, svr::kMp4GopFirstHeader, count, svr::kMp4DescSize)) {
    DVR_LOG("MPEG-4 group header dropped (channel %u, %u frames, %zu bytes)", channel, count, n);
    return;
  }
  // The server's zone for the play time: the first descriptor's bias, the header's daylight flag.
  const uint32_t daylight = r.u32(10);
  // The bias sits 14 bytes into the first descriptor and is signed: 0xFFC4 is read as -60. With a
  // count of 0 there is no descriptor to read, so only the daylight flag is updated.
  if (count > 0)
    m_Search.SetServerZone(static_cast<int16_t>(r.u16(svr::kMp4GopFirstHeader + 14)), daylight);
  else
    m_Search.SetServerDaylight(daylight);
  if (IMp4SearchLink* s = m_Links.Mp4Search()) s->OnGopFirst(channel, count, daylight, rec + svr::kMp4GopFirstHeader);
}

void CDvrClientApp::OnMp4GopNext(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t channel = r.u16(6);
  const uint32_t size = r.u32(8);
  if (channel >= kChannels || !Fits(n, svr::kMp4GopNextHeader, size, 1)) {
    DVR_LOG("MPEG-4 group data dropped (channel %u, %u bytes, %zu present)", channel, size, n);
    return;
  }
  // The data pointer leads into the received record itself; no copy is made here.
  if (IMp4SearchLink* s = m_Links.Mp4Search()) s->OnGopNext(channel, size, rec + svr::kMp4GopNextHeader);
}

void CDvrClientApp::OnMp4Buffering(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t channel = r.u16(6);
  if (channel >= kChannels) {
    DVR_LOG("MPEG-4 buffering report for channel %u dropped", channel);
    return;
  }
  if (IMp4SearchLink* s = m_Links.Mp4Search()) s->OnBuffering(channel);
}

// ---- small answers --------------------------------------------------------------

void CDvrClientApp::OnRequestResult(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  // Only a zero in byte 3, a refusal, is reported to the user; any other value passes silently.
  if (r.u8(3) == 0) m_Links.ShowKey("zndvr_9");
}

void CDvrClientApp::OnPtzInfo(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t bits = r.u16(4);
  // The tour bit decides whether bytes 1 and 3 mean anything. Without it they are ignored, and the
  // panels get a dwell time of 0 and kPtzNoTourPreset, so values from an earlier tour are not
  // kept.
  const bool tour = bits & kPtzBitTour;
  const int dwell = tour ? r.u8(1) : 0;
  const uint8_t tourValue = tour ? r.u8(3) : kPtzNoTourPreset;
  if (IPanTiltPanels* p = m_Links.PanTilt()) {
    p->SetDwellTime(dwell, tourValue);
    p->SetFunctionStates(r.u8(2), bits & kPtzBitExtra, bits & kPtzBitLight, bits & kPtzBitWiper, bits & kPtzBitAutoRun,
                         tour, tourValue);
  }
}

void CDvrClientApp::OnAlarmOutputs(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  IFrameLink* f = m_Links.Frame();
  // Lamps are updated only while the live display is up. The next test also drops the record for a
  // nonzero current user unless the edition has alarm programs.
  if (!f || m_Shown.DisplayMode() != kDisplayLive) return;
  if (m_Server.CurrentUser() != 0 && !Edition().alarmPrograms) return;
  const uint32_t bits = r.u32(6);
  bool lit = false;
  // Bit i stands for output i. With bits 5, output 0 linked and output 2 not, lamp 0 goes on, lamp
  // 2 is shown disabled and the other six go off.
  for (int i = 0; i < 8; ++i) {
    if (!((bits >> i) & 1)) {
      f->SetAlarmLamp(i, IFrameLink::AlarmLamp::kOff);
    } else if (OutputCountsAsLinked(i)) {
      f->SetAlarmLamp(i, IFrameLink::AlarmLamp::kOn);
      lit = true;
    } else {
      f->SetAlarmLamp(i, IFrameLink::AlarmLamp::kDisabled);
    }
  }
  // Asked for once after the loop, however many lamps are lit. Outputs that are set but not linked
  // do not start the sound.
  if (lit) f->StartAlarmSound();
}

// ---- remote backup ----------------------------------------------------------------

void CDvrClientApp::OnBackupInfo(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (IRemoteBackupDialog* d = m_Links.BackupDialog()) d->SetServerInfo(r.time(2), r.time(18), 0, r.u8(34));
}

void CDvrClientApp::OnBackupSize(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  // The argument order differs from the record's: the byte at 6 goes first, then the 32-bit value
  // at 2.
  if (IRemoteBackupDialog* d = m_Links.BackupDialog()) d->SetSelectedSize(r.u8(6), r.u32(2));
}

void CDvrClientApp::OnBackupGo(const BYTE*, size_t) {
  if (IRemoteBackupDialog* d = m_Links.BackupDialog()) d->OnServerReady();
}

void CDvrClientApp::OnBackupResult(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (IRemoteBackupDialog* d = m_Links.BackupDialog()) d->PostBackupResult(r.u8(2));
}

// ---- MPEG-4 live --------------------------------------------------------------------

void CDvrClientApp::OnMp4LiveReply(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint8_t channel = r.u8(2);
  if (channel >= kChannels) {
    DVR_LOG("MPEG-4 live reply for channel %u dropped", channel);
    return;
  }
  // A nonzero value accepts the stream: the channel is stored before it is selected. Zero is a
  // refusal, handled below by ending MPEG-4 streaming, releasing the frame from its buffering
  // dialog and asking for ordinary live video of the same channel, so the pane is not left without
  // a source.
  if (r.u32(3)) {
    m_Streams.SetMp4LiveChannel(channel);
    SelectMp4LiveChannel(channel);
    return;
  }
  if (IMp4LiveLink* m = m_Links.Mp4Live()) m->EndLiveStreaming();
  if (IFrameLink* f = m_Links.Frame()) f->HideMp4BufferingAndEnable();
  RequestLiveVideo(channel);
}

void CDvrClientApp::OnMp4LiveHeader(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t channel = r.u16(6), count = r.u16(8);
  // Here count is a number of descriptors, each svr::kMp4DescSize bytes long, while OnMp4LiveData
  // checks a plain byte count with a unit of 1.
  if (channel >= kChannels || !Fits(n, svr::kMp4LiveHeaderHeader, count, svr::kMp4DescSize)) {
    DVR_LOG("MPEG-4 live header dropped (channel %u, %u frames, %zu bytes)", channel, count, n);
    return;
  }
  if (IMp4LiveLink* m = m_Links.Mp4Live()) m->OnGOPHeader(channel, count, r.u32(10), rec + svr::kMp4LiveHeaderHeader);
}

void CDvrClientApp::OnMp4LiveData(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t channel = r.u16(6);
  const uint32_t size = r.u32(8);
  if (channel >= kChannels || !Fits(n, svr::kMp4LiveDataHeader, size, 1)) {
    DVR_LOG("MPEG-4 live data dropped (channel %u, %u bytes, %zu present)", channel, size, n);
    return;
  }
  // The link gets a pointer into the record past its header, with the size already checked against
  // what arrived.
  if (IMp4LiveLink* m = m_Links.Mp4Live()) m->OnGOPData(channel, size, rec + svr::kMp4LiveDataHeader);
}

void CDvrClientApp::OnMp4LiveEnd(const BYTE* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t channel = r.u16(6);
  // The 16-bit channel is checked here as in the header and data handlers, so the link is never
  // called with one outside 0 to kChannels - 1.
  if (channel >= kChannels) {
    DVR_LOG("MPEG-4 live end for channel %u dropped", channel);
    return;
  }
  if (IMp4LiveLink* m = m_Links.Mp4Live()) m->OnGOPEnd(channel);
}
