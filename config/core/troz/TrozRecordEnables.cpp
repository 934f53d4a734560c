/*
 * Keeps an on/off state per control id and recomputes it from the current camera's motion, sensor
 * and schedule choices. Click refreshes all groups at once, while ChooseMotion and ChooseSensor
 * refresh one side and leave the other side's separate alarm output as it was. The setters store
 * their flag in motion_ or sensor_ first, because the e-mail and RESET rules read the stored flags
 * afterwards. The type's traits decide which alarm and e-mail controls take part.
 */
#include "config/core/troz/TrozRecordEnables.h"

#include "protocol/ModelTraits.h"

namespace trozrec {

namespace {
const TrozTypeTraits& TrozOf(int type) { return ModelTraitsOf(type).troz; }
}  // namespace

RecordEnables::RecordEnables(int serverType, bool emailAvailable) : type_(serverType), emailAvailable_(emailAvailable) {
  Reset();
}

void RecordEnables::Set(std::initializer_list<int> ids, bool on) {
  for (int id : ids) on_[id] = on;
}

void RecordEnables::Reset() {
  on_.clear();
  for (int id : SwitchedIds()) on_[id] = false;
  motion_ = sensor_ = schedule_ = false;
}

std::vector<int> RecordEnables::SwitchedIds() const {
  std::vector<int> ids = {kIdRegion,
                          kIdSensitivity,
                          kIdMotionDuration,
                          kIdReset,
                          kIdMotionGroup,
                          kIdSensitivityLabel,
                          kIdMotionDurationLabel,
                          kIdRegionLabel,
                          kIdSensorType,
                          kIdSensorDuration,
                          kIdSensorGroup,
                          kIdSensorTypeLabel,
                          kIdSensorDurationLabel,
                          kIdPreAlarm,
                          kIdPreAlarmLabel,
                          kIdScheduleGroup,
                          kIdRuler};
  // The two id sets exclude each other: with one alarm switch there is no e-mail or separate alarm
  // output to switch. Reset builds on_ from this list.
  if (TrozOf(type_).oneAlarmSwitch) {
    ids.insert(ids.end(), {kIdAlarm, kIdAlarmLabel});
  } else {
    ids.insert(ids.end(),
               {kIdEmail, kIdEmailLabel, kIdMotionAlarm, kIdMotionAlarmLabel, kIdSensorAlarm, kIdSensorAlarmLabel});
  }
  return ids;
}

// Reads both stored flags, so turning motion off keeps e-mail on while sensor recording is still
// on. During Click the first call still sees the previous sensor_, and the call from SetSensor
// settles the result.
void RecordEnables::SetEmail() {
  if (TrozOf(type_).oneAlarmSwitch) return;
  Set({kIdEmail, kIdEmailLabel}, (motion_ || sensor_) && (!TrozOf(type_).emailFunctionSwitch || emailAvailable_));
}

void RecordEnables::SetMotion(bool on, int regionMode) {
  motion_ = on;
  Set({kIdRegion, kIdSensitivity, kIdMotionDuration, kIdReset, kIdMotionGroup, kIdSensitivityLabel,
       kIdMotionDurationLabel, kIdRegionLabel},
      on);
  // The group switch above has just turned RESET on, so this must follow it to turn RESET off
  // again outside Area mode.
  if (on) ChooseRegionMode(regionMode);
  SetEmail();
}

void RecordEnables::SetSensor(bool on) {
  sensor_ = on;
  Set({kIdSensorType, kIdSensorDuration, kIdSensorGroup, kIdSensorTypeLabel, kIdSensorDurationLabel}, on);
  SetEmail();
}

void RecordEnables::SetAlarms(int camera, bool motion, bool sensor, bool motionOutput, bool sensorOutput) {
  if (TrozOf(type_).oneAlarmSwitch) {
    Set({kIdAlarm, kIdPreAlarm, kIdAlarmLabel, kIdPreAlarmLabel}, motion || sensor);
    return;
  }
  // Cameras 9-16 have no alarm settings.
  if (camera >= 8) motion = sensor = false;
  // Only the local copies were cleared for camera 8 and up, so e-mail still follows motion_ and
  // sensor_ there.
  Set({kIdPreAlarm, kIdPreAlarmLabel}, motion || sensor);
  if (motionOutput) Set({kIdMotionAlarm, kIdMotionAlarmLabel}, motion);
  if (sensorOutput) Set({kIdSensorAlarm, kIdSensorAlarmLabel}, sensor);
}

void RecordEnables::Click(int camera, bool motion, bool sensor, bool schedule, int regionMode) {
  SetMotion(motion, regionMode);
  SetSensor(sensor);
  SetAlarms(camera, motion, sensor, true, true);
  schedule_ = schedule && TrozOf(type_).schedule;
  Set({kIdScheduleGroup, kIdRuler}, schedule_);
}

void RecordEnables::ChooseMotion(int camera, bool motion, bool sensor, int regionMode) {
  SetMotion(motion, regionMode);
  SetAlarms(camera, motion, sensor, true, false);
}

void RecordEnables::ChooseSensor(int camera, bool sensor, bool motion) {
  SetSensor(sensor);
  SetAlarms(camera, motion, sensor, false, true);
}

void RecordEnables::ChooseRegionMode(int regionMode) { Set({kIdReset}, motion_ && regionMode == 1); }

bool RecordEnables::Enabled(int id) const {
  const auto it = on_.find(id);
  // Ids outside SwitchedIds, such as kIdList, have no entry and read as off.
  return it != on_.end() && it->second;
}

std::vector<int> RecordEnables::EnabledIds() const {
  std::vector<int> ids;
  for (const auto& [id, on] : on_)
    if (on) ids.push_back(id);
  return ids;
}

}  // namespace trozrec
