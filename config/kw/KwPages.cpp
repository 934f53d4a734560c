/*
 * Ties the KW family's page indices 0 to 5 to functions that each create one page for the host
 * they are given; registering creates no page itself.
 */
#include "config/kw/KwPages.h"

#include "config/ConfigPageFactory.h"
#include "config/kw/FrmKWAlarm.h"
#include "config/kw/FrmKWCamera.h"
#include "config/kw/FrmKWMotionColor.h"
#include "config/kw/FrmKWSchedule.h"
#include "config/kw/FrmKWSensor.h"
#include "config/kw/FrmKWSpeed.h"

void RegisterKwPages(CConfigPageFactory& factory) {
  // The lambdas capture nothing, so they keep neither the factory nor a host alive or referenced.
  factory.Register(PageFamily::kKW, 0, [](IConfigPageHost& host) { return new CFrmKWCamera(host); });
  factory.Register(PageFamily::kKW, 1, [](IConfigPageHost& host) { return new CFrmKWSensor(host); });
  factory.Register(PageFamily::kKW, 2, [](IConfigPageHost& host) { return new CFrmKWSchedule(host); });
  factory.Register(PageFamily::kKW, 3, [](IConfigPageHost& host) { return new CFrmKWAlarm(host); });
  factory.Register(PageFamily::kKW, 4, [](IConfigPageHost& host) { return new CFrmKWSpeed(host); });
  factory.Register(PageFamily::kKW, 5, [](IConfigPageHost& host) { return new CFrmKWMotionColor(host); });
}
