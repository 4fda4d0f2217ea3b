#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class CaPortSearchThread;
class Comrap;
class QComboBox;
class QLabel;
class QWidget;

// The search for the unit that every service window carries: the search thread, the timer that
// polls it, the list of ports for the manual choice ("-msearch") and the label that tells the state.
// The window places the list and the label in its own layout and says what a found or chosen port
// means to it.
class CPortSearchPanel final : public QObject {
public:
    static constexpr int PollMs = 200;

    // Creates "COMComboBox" (shown only with the manual choice) and the state label with its name and
    // first text, both children of parent; the window lays them out. Nothing is searched before Start.
    CPortSearchPanel(QWidget* parent, bool manualSearch, const QString& stateName, const QString& stateText);
    ~CPortSearchPanel() override;

    bool IsManual() const { return m_manual; }
    QComboBox* ComboBox() const { return m_comboBox; }
    QLabel* StateLabel() const { return m_stateLabel; }
    void SetState(const QString& text);
    // The port of a list entry; empty for none (-1).
    QString PortAt(int index) const;

    // With the manual choice: the operator picked the list entry of that index.
    void OnChosen(std::function<void(int index)> chosen);
    // Whenever the search starts, also when it starts again on its own.
    void OnStarted(std::function<void()> started);
    // Automatic search, for a window that opens the port itself: the search lets go of the first port
    // found (one side at a time may hold a port) and `connect` tries the unit there; when it does not
    // answer, the search starts again. `notFound` follows every poll after a completed scan found
    // nothing.
    void TakeFirstPort(std::function<bool(const QString& port)> connect, std::function<void()> notFound);
    // Automatic search, for a window that leaves the port to another: every poll tells the first port
    // found, empty while there is none. The search goes on.
    void ReportFirstPort(std::function<void(const QString& port)> report);

    // Starts the search afresh and polls it.
    void Start();
    // Stops polling and ends the search, which lets go of every port.
    void Stop();
    bool IsSearching() const { return m_search != nullptr; }
    // One poll: with the manual choice the new ports join the list; otherwise the window hears of the
    // port found.
    void Poll();

    // The port with the unit answering on it, none when it did not answer: a port found by the search
    // is woken, a port chosen from the list asked for its battery register.
    static std::unique_ptr<Comrap> OpenUnit(const QString& portName, bool wake);

private:
    const bool m_manual;
    std::unique_ptr<CaPortSearchThread> m_search;
    QTimer m_timer;
    QComboBox* m_comboBox = nullptr;
    QLabel* m_stateLabel = nullptr;
    std::function<void(int)> m_chosen;
    std::function<void()> m_started;
    std::function<bool(const QString&)> m_connect;
    std::function<void()> m_notFound;
    std::function<void(const QString&)> m_report;
};
