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
    // Three digits move on to the next field.
    if (i < 3)
      connect(f, &QLineEdit::textEdited, this, [this, i](const QString& t) {
        if (t.size() == 3) m_fields[static_cast<size_t>(i + 1)]->setFocus();
      });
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
    octets[i] = !ok ? 0 : (v > 255 ? 255 : v);
  }
}

void CIpAddressCtrl::ClearAddress() {
  for (QLineEdit* f : m_fields) f->clear();
}

std::string CIpAddressCtrl::Dotted() const {
  uint32_t o[4];
  GetAddress(o);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", o[0], o[1], o[2], o[3]);
  return buf;
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
  // A dot moves on to the next field.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Period) {
    for (int i = 0; i < 3; ++i)
      if (watched == m_fields[static_cast<size_t>(i)]) {
        m_fields[static_cast<size_t>(i + 1)]->setFocus();
        m_fields[static_cast<size_t>(i + 1)]->selectAll();
        return true;
      }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
