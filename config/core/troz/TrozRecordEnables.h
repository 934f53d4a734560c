// Which detail controls of the TROZ record page are enabled, without a
// window: the page reports clicks on a camera's row and the choices made in
// its Motion and Sensor cells, and reads back the enabled control ids.
//
// Rules:
// - motion controls (region, sensitivity, duration, RESET and their group)
//   follow the camera's motion recording; RESET only while the region mode
//   is Area;
// - sensor controls follow its sensor recording;
// - type 3: alarm output and pre-alarm follow motion or sensor;
// - types 7 and 8: pre-alarm follows motion or sensor, each alarm output its
//   own recording; cameras 9-16 (index 8 and up) have no alarm settings,
//   whether clicked or chosen;
// - e-mail (types 7 and 8) follows motion or sensor, and stays off on a
//   type-8 server without the e-mail function;
// - the schedule follows the row's Schedule cell (never on type 8).
#pragma once
#include <map>
#include <vector>

namespace trozrec {

// Control ids of the record page.
enum RecordControl : int {
  kIdTitle = 7069,
  kIdList = 7043,
  kIdMotionGroup = 7045,
  kIdPicture = 7048,
  kIdScheduleGroup = 7047,
  kIdRegionLabel = 7053,
  kIdRegion = 7054,
  kIdSensitivityLabel = 7055,
  kIdSensitivity = 7056,
  kIdMotionDurationLabel = 7057,
  kIdMotionDuration = 7058,
  kIdSensorTypeLabel = 7059,
  kIdSensorType = 7060,
  kIdAlarmLabel = 7061,
  kIdAlarm = 7062,
  kIdMotionAlarmLabel = 7063,
  kIdPreAlarm = 7064,
  kIdQualityLabel = 7065,
  kIdQuality = 7066,
  kIdSensorDurationLabel = 7067,
  kIdSensorDuration = 7068,
  kIdEmail = 7070,
  kIdMotionAlarm = 7071,
  kIdSensorAlarmLabel = 7072,
  kIdReset = 7073,
  kIdSensorAlarm = 7074,
  kIdRuler = 7075,
  kIdSensorGroup = 8263,
  kIdPreAlarmLabel = 8270,
  kIdEmailLabel = 8271,
};

class RecordEnables {
 public:
  RecordEnables(int serverType, bool emailAvailable);

  // Every switchable control off, as after the page's creation.
  void Reset();
  // A click made camera the current one: its row's Motion, Sensor and
  // Schedule cells read ON or not; regionMode 1 is Area.
  void Click(int camera, bool motion, bool sensor, bool schedule, int regionMode);
  // A choice in the current camera's Motion or Sensor cell; the other cell
  // as the row shows it.
  void ChooseMotion(int camera, bool motion, bool sensor, int regionMode);
  void ChooseSensor(int camera, bool sensor, bool motion);
  // The region mode chosen (1 Area): RESET follows it.
  void ChooseRegionMode(int regionMode);

  bool Enabled(int id) const;
  // The switchable controls that are enabled, in rising order.
  std::vector<int> EnabledIds() const;
  // Every control these rules switch.
  std::vector<int> SwitchedIds() const;
  bool Schedule() const { return schedule_; }
  // Motion controls on: the live picture is drawn.
  bool Motion() const { return motion_; }

 private:
  void Set(std::initializer_list<int> ids, bool on);
  void SetMotion(bool on, int regionMode);
  void SetSensor(bool on);
  void SetEmail();
  void SetAlarms(int camera, bool motion, bool sensor, bool motionOutput, bool sensorOutput);

  int type_;
  bool emailAvailable_;
  bool motion_ = false, sensor_ = false, schedule_ = false;
  std::map<int, bool> on_;
};

}  // namespace trozrec
