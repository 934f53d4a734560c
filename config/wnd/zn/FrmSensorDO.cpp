/*
 * Builds the grid that links sensor inputs and digital outputs to 16 cameras, and moves the links
 * between the widgets and m_model. Create makes the widgets and picks the look from the vendor
 * code; OnInitialUpdate then runs LoadConfig, which fills the model and shows it through ShowRows.
 * ReadButtons goes the other way and runs before a default, a reset, a skin click or a save, so
 * that the model has what is on screen. A link's place in its grid is 8 * row + column in both the
 * plain and the skin buttons.
 */
#include "config/wnd/zn/FrmSensorDO.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QPainter>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/kit/Language.h"
#include "ui/kit/RepeatButton.h"

namespace {

using plat::DlgItem;
constexpr DWORD kShown = plat::WS_VISIBLE;
const char* const kSection = "FORM_SENSOR/DO";

// Positions here are template units, while the check buttons that Create adds use pixels at twice
// these numbers. Row r starts at 69 + 15 * r here and at 138 + 30 * r there, so a change of the
// row pitch must be made in both places.
plat::DlgTemplate SensorTemplate() {
  using C = CFrmSensorDO;
  plat::DlgTemplate t = CConfigPage::PageTemplate(C::kTemplate);
  t.controls = {
      {C::kTitle, DlgItem::kPicture, "", 146, 6, 135, 21, kShown},
      {8261, DlgItem::kStatic, "SENSOR TYPE", 20, 37, 62, 10, kShown},
      {C::kSensorOpen, DlgItem::kRadio, "Normal Open", 84, 36, 62, 11, kShown | plat::WS_GROUP},
      {C::kSensorClose, DlgItem::kRadio, "Normal Close", 148, 36, 62, 11, kShown},
      {8262, DlgItem::kStatic, "D/O TYPE", 220, 37, 62, 10, kShown},
      {C::kOutputOpen, DlgItem::kRadio, "Normal Open", 284, 36, 62, 11, kShown | plat::WS_GROUP},
      {C::kOutputClose, DlgItem::kRadio, "Normal Close", 348, 36, 62, 11, kShown},
      {8263, DlgItem::kStatic, "SENSOR", 70, 56, 134, 10, kShown | plat::SS_CENTER},
      {8264, DlgItem::kStatic, "DIGITAL OUT", 226, 56, 134, 10, kShown | plat::SS_CENTER},
      {C::kDefault, DlgItem::kButton, "DEFAULT", 368, 69, 52, 14, kShown},
      {C::kReset, DlgItem::kButton, "RESET", 368, 87, 52, 14, kShown},
  };
  for (int r = 0; r < 16; ++r) {
    const int y = 69 + 15 * r;
    // The on and off icons share one spot; the off icon starts hidden and ShowRows later picks one
    // of the two. The on icons have two id runs, 1057-1062 and 1110-1119, so go through OnIcon
    // instead of adding the row to a first id.
    t.controls.push_back({C::OnIcon(r), DlgItem::kPicture, "", 50, y + 3, 7, 7, kShown});
    t.controls.push_back({C::kOffIconFirst + static_cast<UINT>(r), DlgItem::kPicture, "", 50, y + 3, 7, 7, 0});
    t.controls.push_back({C::kLabelFirst + static_cast<UINT>(r), DlgItem::kStatic,
                          (r < 9 ? "0" : "") + std::to_string(r + 1), 30, y + 2, 16, 10, kShown | plat::SS_CENTER});
  }
  return t;
}

}  // namespace

CFrmSensorDO::CFrmSensorDO(IConfigPageHost& host) : CConfigPage(host, SensorTemplate()) {
  OnCommand(kDefault, [this] {
    ReadButtons();
    m_model.Default();
    ShowRows();
  });
  OnCommand(kReset, [this] {
    ReadButtons();
    m_model.Reset();
    ShowRows();
  });
  // One range serves both skin grids: 8351-8478 are the sensors and 8479-8606 the outputs. They
  // must stay adjacent, because OnLinkButton splits the id by division.
  OnCommandRange(kSkinSensorFirst, kSkinSensorFirst + 255, [this](UINT id) { OnLinkButton(id); });
}

CFrmSensorDO::~CFrmSensorDO() = default;

BOOL CFrmSensorDO::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                          QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  SetDlgItemImage(kTitle, LoadResourceBitmap(143));
  for (int r = 0; r < 16; ++r) {
    SetDlgItemImage(OnIcon(r), LoadResourceBitmap(146));
    SetDlgItemImage(kOffIconFirst + static_cast<UINT>(r), LoadResourceBitmap(147));
  }
  // A button that is pushed in shows it plainly.
  setStyleSheet(styleSheet() + "QPushButton:checked { background: #2F8FE8; color: white; }");
  m_bSkinned = VendorCode() == kEditionBackup;
  if (!m_bSkinned) {
    m_skin.Open(plat::ProgramFolder(), "Data06", this);
    m_skin.LoadBitmap(16, m_background);
    m_skin.LoadBitmap(9, m_lampOn);
    m_skin.LoadBitmap(10, m_lampOff);
    // The lamps sit differently in language 3: paintEvent draws row 2 at top + 54 - 16 there and
    // at top + 60 otherwise.
    const bool japanese = GetLanguageIndex() == 3;
    m_nLampPitch = japanese ? 27 : 30;
    m_nLampX = japanese ? 8 : 0;
    m_nLampY = japanese ? 16 : 0;
  }
  // The check buttons, pushed in when on.
  for (int kind = 0; kind < 2; ++kind)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 8; ++c) {
        // Kind 1, row 2, column 3 gives 4129 + 19 = 4148. Outputs are captioned 1-8 in each row;
        // sensor buttons stay blank until SetSensorCaptions can ask the model for their numbers.
        const UINT bid = Button(kind, r, c);
        auto* b = new QPushButton(kind == 1 ? QString::number(c + 1) : QString(), this);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry((kind == 0 ? 140 : 452) + 34 * c, 138 + 30 * r, 30, 24);
        b->show();
        // A click edits the row, also one that a second click takes back.
        connect(b, &QPushButton::clicked, this, [this, kind, r, c](bool on) {
          m_model.SetButton(kind == 0 ? zn::ZnSensorModel::kSensor : zn::ZnSensorModel::kOutput, r, c, on);
        });
        ReplaceDlgItem(bid, b);
      }
  // Must follow the loop above, because it hides the check buttons made there.
  if (m_bSkinned) LayoutSkinVariant();
  return TRUE;
}

// The bitmap numbers in "Data25" run without gaps: 0-1 headings, 2-129 sensor buttons, 130-257
// output buttons, 258-273 rows of enabled cameras, 274-289 rows of disabled ones, 290 the
// background.
void CFrmSensorDO::LayoutSkinVariant() {
  m_skin.Open(plat::ProgramFolder(), "Data25", this);
  m_skin.LoadBitmap(290, m_background);
  m_skin.LoadBitmap(0, m_headings[0]);
  m_skin.LoadBitmap(1, m_headings[1]);
  for (DWORD r = 0; r < 16; ++r) {
    m_skin.LoadBitmap(258 + r, m_rowOn[r]);
    m_skin.LoadBitmap(274 + r, m_rowOff[r]);
    ShowDlgItem(kLabelFirst + r, false);
  }
  // The output type radios are hidden, not removed: LoadConfig still checks one and SaveConfig
  // still reads it, so the loaded type is what gets saved.
  for (UINT id : {8262u, static_cast<UINT>(kOutputOpen), static_cast<UINT>(kOutputClose), 8263u, 8264u})
    ShowDlgItem(id, false);
  // Slot i holds the sensor button and slot 128 + i the output button of the same row and column,
  // the order that SkinButton() relies on.
  for (DWORD i = 0; i < 128; ++i) {
    m_skinButtons[i] = std::make_unique<CSkinButton>();
    m_skin.CreateButton("", 2 + i, 0, 0, *m_skinButtons[i], kSkinSensorFirst + i);
    m_skinButtons[128 + i] = std::make_unique<CSkinButton>();
    m_skin.CreateButton("", 130 + i, 0, 0, *m_skinButtons[128 + i], kSkinOutputFirst + i);
    ShowDlgItem(kSensorFirst + i, false);
    ShowDlgItem(kOutputFirst + i, false);
  }
  // The sensor type row goes below the grid, clear of the headings.
  MoveDlgItem(8261, QRect(34, 612, 120, 24));
  MoveDlgItem(kSensorOpen, QRect(160, 612, 150, 24));
  MoveDlgItem(kSensorClose, QRect(320, 612, 150, 24));
  MoveDlgItem(kDefault, QRect(728, 584, 115, 24));
  MoveDlgItem(kReset, QRect(728, 616, 115, 24));
}

void CFrmSensorDO::OnInitialUpdate() {
  CConfigPage::OnInitialUpdate();
  LoadConfig();
}

void CFrmSensorDO::SetSensorCaptions() {
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 8; ++c) {
      const std::string n = std::to_string(m_model.SensorNumber(r, c));
      SetDlgItemText(Button(0, r, c), n);
      // Null outside the skin look, since LayoutSkinVariant alone fills these pointers.
      if (CSkinButton* b = SkinButton(0, r, c)) {
        b->SetCaption(n);
        b->SetCaptionOverStrip(true);
      }
    }
}

void CFrmSensorDO::LoadConfig() {
  const DWORD vendor = VendorCode();
  // These two looks paint lamps or row pictures in place of the icons. ShowRows leaves the icons
  // alone for them, so they stay hidden.
  if (vendor == kEditionLamps || vendor == kEditionBackup) {
    for (int r = 0; r < 16; ++r) {
      ShowDlgItem(OnIcon(r), false);
      ShowDlgItem(kOffIconFirst + static_cast<UINT>(r), false);
    }
    ShowDlgItem(kTitle, false);
  }
  const struct {
    UINT id;
    const char* key;
  } captions[] = {{8261, "Sensortype"},    {kSensorOpen, "Sensorno"}, {kSensorClose, "Sensornc"}, {8262, "Dotype"},
                  {kOutputOpen, "Dono"},   {kOutputClose, "Doco"},    {8263, "Sensor"},           {8264, "Digitalout"},
                  {kDefault, "SensorDef"}, {kReset, "SensorReset"}};
  for (const auto& c : captions) SetDlgItemText(c.id, Text(kSection, c.key));
  m_model.SetServer(ServerType(), App().Server().Info()->CameraCount());
  m_model.Load(Host().DataFolder());
  // The numbers come from the model, so this waits until the model knows its server and has
  // loaded.
  SetSensorCaptions();
  ShowRows();
  // The two groups' ids interleave: each radio by itself.
  CheckDlgButton(m_model.sensorTypeRadio == 1 ? kSensorClose : kSensorOpen, 1);
  CheckDlgButton(m_model.outputTypeRadio == 1 ? kOutputClose : kOutputOpen, 1);
}

void CFrmSensorDO::ShowRows() {
  const bool plain = VendorCode() != kEditionLamps && !m_bSkinned;
  for (int r = 0; r < 16; ++r) {
    const auto& row = m_model.rows[static_cast<size_t>(r)];
    if (plain) {
      ShowDlgItem(OnIcon(r), row.enabled);
      ShowDlgItem(kOffIconFirst + static_cast<UINT>(r), !row.enabled);
    }
    EnableDlgItem(kLabelFirst + static_cast<UINT>(r), row.enabled);
    for (int kind = 0; kind < 2; ++kind)
      for (int c = 0; c < 8; ++c) {
        // A disabled camera shows all its links off, whatever the model holds for it.
        const bool on = row.enabled && row.on[static_cast<size_t>(kind)][static_cast<size_t>(c)];
        CheckDlgButton(Button(kind, r, c), on ? 1 : 0);
        EnableDlgItem(Button(kind, r, c), row.enabled);
        if (CSkinButton* b = SkinButton(kind, r, c)) {
          b->m_bPressed = on ? 1 : 0;
          b->EnableWindow(row.enabled);
          b->Redraw();
        }
      }
  }
  // The lamps and row pictures are painted from row.enabled, not held in widgets, so they need a
  // repaint.
  update();
}

void CFrmSensorDO::ReadButtons() {
  for (int r = 0; r < 16; ++r) {
    const auto& row = m_model.rows[static_cast<size_t>(r)];
    // ShowRows blanks the buttons of a disabled row. Reading them back would turn off links that
    // the model still holds.
    if (!row.enabled) continue;
    for (int kind = 0; kind < 2; ++kind)
      for (int c = 0; c < 8; ++c) {
        bool on = IsDlgButtonChecked(Button(kind, r, c)) != 0;
        // In the skin look the check button is hidden and the user presses the skin button, so its
        // state wins.
        if (const CSkinButton* b = SkinButton(kind, r, c)) on = b->m_bPressed != 0;
        // A button that differs from the row was changed by the user.
        if (on != row.on[static_cast<size_t>(kind)][static_cast<size_t>(c)])
          m_model.SetButton(kind == 0 ? zn::ZnSensorModel::kSensor : zn::ZnSensorModel::kOutput, r, c, on);
      }
  }
}

bool CFrmSensorDO::SaveConfig() {
  ReadButtons();
  m_model.sensorTypeRadio = IsDlgButtonChecked(kSensorClose) ? 1 : 0;
  m_model.outputTypeRadio = IsDlgButtonChecked(kOutputClose) ? 1 : 0;
  return m_model.Save(Host().DataFolder());
}

void CFrmSensorDO::OnLinkButton(UINT id) {
  // Example: id 8500 gives i = 149, so kind 1, row 21 / 8 = 2 and column 5. Taking i % 8 for the
  // column works for both kinds because 128 is a multiple of 8.
  const int i = static_cast<int>(id - kSkinSensorFirst);
  const int kind = i / 128, row = (i % 128) / 8, column = i % 8;
  if (!m_model.rows[static_cast<size_t>(row)].enabled) return;
  ReadButtons();
  m_model.ClickOne(kind == 0 ? zn::ZnSensorModel::kSensor : zn::ZnSensorModel::kOutput, row, column);
  // The whole row is shown again from the model, as linking one button can release another in the
  // same row.
  for (int c = 0; c < 8; ++c) {
    CSkinButton* b = SkinButton(kind, row, c);
    b->m_bPressed =
        m_model.rows[static_cast<size_t>(row)].on[static_cast<size_t>(kind)][static_cast<size_t>(c)] ? 1 : 0;
    b->Redraw();
  }
}

void CFrmSensorDO::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  m_background.Draw(p);
  if (VendorCode() == kEditionLamps) {
    for (int r = 0; r < 16; ++r) {
      // The bitmap's own rectangle gives the place of the first lamp; further rows are stepped
      // down from it by the pitch.
      const CSkinBitmap& lamp = m_model.rows[static_cast<size_t>(r)].enabled ? m_lampOn : m_lampOff;
      p.drawImage(lamp.m_rect.left + m_nLampX, m_nLampPitch * r + lamp.m_rect.top - m_nLampY, lamp.m_bitmap);
    }
  } else if (m_bSkinned) {
    for (int r = 0; r < 16; ++r)
      (m_model.rows[static_cast<size_t>(r)].enabled ? m_rowOn : m_rowOff)[static_cast<size_t>(r)].Draw(p);
    for (const CSkinBitmap& h : m_headings) h.Draw(p);
  }
}
