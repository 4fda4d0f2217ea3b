#pragma once

#include <QMainWindow>
#include <memory>

class CZelBMainCtrl;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// The program's only top-level window. It creates the main controller, which runs the start-up.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // None when the start-up failed; the program is then ending.
    CZelBMainCtrl* GetController() const { return m_controller.get(); }
    // Ends the program as soon as the message loop runs (or keeps it from starting).
    void RequestTermination();
    bool IsTerminating() const { return m_terminating; }

    QToolBar* UpperPanel = nullptr;
    QToolButton* FileToolButton = nullptr;
    QMenu* FilePopupMenu = nullptr;
    QAction* SettingsItem = nullptr;
    QAction* ExitItem = nullptr;

    // Puts a view into the client area, filling it.
    void EmbedView(QWidget* view);

    void SettingsItemClick();
    void ExitItemClick();

private:
    void CreateMenus();

    std::unique_ptr<CZelBMainCtrl> m_controller;
    bool m_terminating = false;
};
