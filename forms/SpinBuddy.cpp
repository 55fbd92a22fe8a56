/*
 * Pairs a line edit with step buttons around one integer, which is stored only as the edit's text.
 * The range limits the buttons alone: typed text and SetPos may lie outside it until InRange is
 * asked.
 */
#include "forms/SpinBuddy.h"

#include "core/FileToolText.h"
#include "platform/fw/ModalSeam.h"
#include "ui/SpinButtons.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <algorithm>

SpinBuddy::SpinBuddy(QWidget* parent, int editId, int spinId)
{
    m_edit = new QLineEdit(parent);
    m_edit->setMaximumWidth(60);
    fw::SetControlId(m_edit, editId);
    // The callback keeps this object's address, so the object must stay in place while its buttons
    // can be clicked.
    m_spin = new SpinButtons(spinId, parent, [this](bool up) { Step(up); });
}

void SpinBuddy::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
}

void SpinBuddy::SetPos(int value)
{
    m_edit->setText(QString::number(value));
}

int SpinBuddy::Value() const
{
    return TextToInt(m_edit->text().trimmed(), 0);
}

bool SpinBuddy::InRange() const
{
    const int value = Value();
    return value >= m_lower && value <= m_upper;
}

void SpinBuddy::SetEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
    m_spin->setEnabled(enabled);
}

void SpinBuddy::Step(bool up)
{
    if (!m_edit->isEnabled()) {
        return;
    }
    // With 0 to 100, a typed 250 steps up to 100. The inner max keeps std::clamp's bounds ordered,
    // as it requires.
    SetPos(std::clamp(Value() + (up ? 1 : -1), m_lower, std::max(m_lower, m_upper)));
}

QWidget* SpinBuddy::MakeRow(QWidget* parent) const
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_edit);
    row->addWidget(m_spin);
    row->addStretch();
    return box;
}
