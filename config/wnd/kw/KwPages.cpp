/*
 * Ties each page number of the KW family to a function that makes the page. The number given here
 * is the one by which the factory knows the page, so it must stay unique within the family. Each
 * call makes a new page for the host it is given.
 */
#include "config/wnd/kw/KwPages.h"

#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/kw/FrmKWAlarm.h"
#include "config/wnd/kw/FrmKWCamera.h"
#include "config/wnd/kw/FrmKWMotionColor.h"
#include "config/wnd/kw/FrmKWSchedule.h"
#include "config/wnd/kw/FrmKWSensor.h"
#include "config/wnd/kw/FrmKWSpeed.h"

void RegisterKwPages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kKW, 0, [](IConfigPageHost& host) { return new CFrmKWCamera(host); });
  factory.Register(PageFamily::kKW, 1, [](IConfigPageHost& host) { return new CFrmKWSensor(host); });
  factory.Register(PageFamily::kKW, 2, [](IConfigPageHost& host) { return new CFrmKWSchedule(host); });
  factory.Register(PageFamily::kKW, 3, [](IConfigPageHost& host) { return new CFrmKWAlarm(host); });
  factory.Register(PageFamily::kKW, 4, [](IConfigPageHost& host) { return new CFrmKWSpeed(host); });
  factory.Register(PageFamily::kKW, 5, [](IConfigPageHost& host) { return new CFrmKWMotionColor(host); });
}
