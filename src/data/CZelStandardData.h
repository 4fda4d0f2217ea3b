#pragma once

#include <QString>

class CZelBDataManager;

// The standard-data update run at every start and after a change of database: a database without
// any machine receives the delivered catalogue of the template database, and every catalogue gets
// the built-in upgrade.
class CZelStandardData {
public:
    // Told how many template machines there are, then once per machine.
    class CaProgress {
    public:
        virtual ~CaProgress() = default;
        virtual void SetRange(int maximum) = 0;
        virtual void Step() = 0;
    };

    // Returns true when machines were added (the browser then shows them). A template that cannot
    // be opened adds nothing.
    static bool Update(CZelBDataManager& working, const QString& templatePath, CaProgress* progress);
};
