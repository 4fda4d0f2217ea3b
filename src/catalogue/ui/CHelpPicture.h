#pragma once

#include <QWidget>

class QPainter;

// The drawing beside a help text of the machine catalogue: the machine list with its check boxes, the
// label on a machine that carries its parameter, or a lever arm with its length and the forces on it.
class CHelpPicture : public QWidget {
public:
    enum class EKind { MachineList, Parameter, LeverArm };

    explicit CHelpPicture(EKind kind, QWidget* parent = nullptr);
    EKind Kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawMachineList(QPainter& painter) const;
    void DrawParameter(QPainter& painter) const;
    void DrawLeverArm(QPainter& painter) const;

    EKind m_kind;
};
