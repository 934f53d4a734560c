/*
 * Builds a row of four line edits separated by dots and watches their key presses to move the
 * focus along as an address is typed. The fields themselves hold the address: nothing is cached,
 * so each reading parses their text anew, and the dotted text is built from such a reading. One
 * event filter serves all four fields and finds its place by comparing the watched object with the
 * field array.
 */
#include "ui/session/IpAddressCtrl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cstdio>

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The pattern accepts an empty field and anything up to 999; a value above 255 is cut only when
  // the address is read.
  auto* validator = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this);
  for (int i = 0; i < 4; ++i) {
    auto* f = new QLineEdit(this);
    f->setObjectName(QString("octet%1").arg(i + 1));
    f->setValidator(validator);
    f->setMaxLength(3);
    f->setAlignment(Qt::AlignCenter);
    f->installEventFilter(this);
    m_fields[static_cast<size_t>(i)] = f;
    row->addWidget(f, 1);
    if (i < 3) {
      auto* dot = new QLabel(".", this);
      dot->setAlignment(Qt::AlignCenter);
      dot->setFixedWidth(6);
      row->addWidget(dot);
    }
  }
}

void CIpAddressCtrl::SetAddress(const uint32_t octets[4]) {
  for (int i = 0; i < 4; ++i)
    m_fields[static_cast<size_t>(i)]->setText(QString::number(octets[i] > 255 ? 255 : octets[i]));
}

void CIpAddressCtrl::GetAddress(uint32_t octets[4]) const {
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    uint32_t v = m_fields[static_cast<size_t>(i)]->text().toUInt(&ok);
    // Empty text fails to parse and counts as 0. A typed 300 is returned as 255 while the field
    // goes on showing 300.
    octets[i] = !ok ? 0 : (v > 255 ? 255 : v);
  }
}

void CIpAddressCtrl::ClearAddress() {
  for (QLineEdit* f : m_fields) f->clear();
}

std::string CIpAddressCtrl::Dotted() const {
  uint32_t o[4];
  GetAddress(o);
  // GetAddress caps each value at 255, so the longest text has 15 characters and fits with its
  // terminator.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", o[0], o[1], o[2], o[3]);
  return buf;
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  int i = 0;
  while (i < 4 && watched != m_fields[static_cast<size_t>(i)]) ++i;
  if (i == 4) return QWidget::eventFilter(watched, event);
  QLineEdit* field = m_fields[static_cast<size_t>(i)];
  QLineEdit* next = i < 3 ? m_fields[static_cast<size_t>(i + 1)] : nullptr;
  const auto* key = static_cast<QKeyEvent*>(event);
  // A dot after digits moves on to the next field; a dot in an empty field
  // (or in the last one) is dropped.
  if (key->key() == Qt::Key_Period) {
    if (next && !field->text().isEmpty()) {
      next->setFocus();
      next->selectAll();
    }
    return true;
  }
  // A digit typed into a full field starts the next one.
  const QString text = key->text();
  const bool digit = text.size() == 1 && text[0].isDigit();
  // With a selection the digit replaces text in this field, so the key stays here. Otherwise, with
  // 192 in the first field, a typed 1 goes to the second one and replaces what it held, because
  // selectAll comes before insert.
  if (digit && next && field->text().size() >= 3 && !field->hasSelectedText()) {
    next->setFocus();
    next->selectAll();
    next->insert(text);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
