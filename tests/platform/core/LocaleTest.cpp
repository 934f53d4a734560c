/*
 * Checks the numeric language id chosen for a Qt language and territory, and the text id that
 * callers can override. The first test walks a table of pairs; the second changes process-wide
 * state and puts it back.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/Locale.h"

using namespace plat;

TEST(Locale, LanguageIdsOfLocales) {
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    unsigned id;
  } cases[] = {
      {QLocale::Korean, QLocale::SouthKorea, 0x0412},    {QLocale::Japanese, QLocale::Japan, 0x0411},
      {QLocale::Chinese, QLocale::China, 0x0804},        {QLocale::Chinese, QLocale::Taiwan, 0x0404},
      {QLocale::Chinese, QLocale::HongKong, 0x0C04},     {QLocale::Chinese, QLocale::Macau, 0x1404},
      {QLocale::Chinese, QLocale::Singapore, 0x1004},    {QLocale::Portuguese, QLocale::Brazil, 0x0416},
      {QLocale::Portuguese, QLocale::Portugal, 0x0816},  {QLocale::Russian, QLocale::Russia, 0x0419},
      {QLocale::Russian, QLocale::Moldova, 0x0819},      {QLocale::French, QLocale::France, 0x040C},
      {QLocale::French, QLocale::Belgium, 0x080C},       {QLocale::French, QLocale::Canada, 0x0C0C},
      {QLocale::French, QLocale::Switzerland, 0x100C},   {QLocale::French, QLocale::Luxembourg, 0x140C},
      {QLocale::French, QLocale::Monaco, 0x180C},        {QLocale::Italian, QLocale::Italy, 0x0410},
      {QLocale::English, QLocale::UnitedStates, 0x0409}, {QLocale::English, QLocale::UnitedKingdom, 0x0809},
      {QLocale::Swedish, QLocale::Sweden, 0x0409},
  };
  // Territory matters as well as language: the French rows share the low byte 0x0C and differ in
  // the high byte. Swedish expects 0x0409, the same id as US English.
  for (const Case& c : cases)
    EXPECT_EQ(LocaleIdOf(QLocale(c.language, c.territory)), c.id)
        << QLocale(c.language, c.territory).name().toStdString();
}

TEST(Locale, OverrideIsLowerCaseAndEmptyRestoresTheSystem) {
  // Read before any override is set, so the last check has a value to compare with.
  const std::string system = GetLocaleId();
  EXPECT_EQ(system.size(), 4u);
  SetLocaleIdOverride("100C");
  EXPECT_EQ(GetLocaleId(), "100c");
  // Also keeps the override from reaching later tests in the same process.
  SetLocaleIdOverride("");
  EXPECT_EQ(GetLocaleId(), system);
}
