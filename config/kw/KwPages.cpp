#include "config/kw/KwPages.h"

#include "config/ConfigPageFactory.h"
#include "config/kw/FrmKWAlarm.h"
#include "config/kw/FrmKWSchedule.h"
#include "config/kw/FrmKWSensor.h"

void RegisterKwPages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kKW, 1, [](IConfigPageHost& host) { return new CFrmKWSensor(host); });
  factory.Register(PageFamily::kKW, 2, [](IConfigPageHost& host) { return new CFrmKWSchedule(host); });
  factory.Register(PageFamily::kKW, 3, [](IConfigPageHost& host) { return new CFrmKWAlarm(host); });
}
