/*
 * Tests how the template database shipped as a resource is extracted and what it contains.
 * DataFolder points the data-folder environment variable at a temporary folder for one scope. The
 * first test checks that extraction creates tmp_db/default_zel.s3db byte-for-byte from the
 * resource, leaves an existing file alone, and reports failure quietly when the folder cannot be
 * made. The second test opens the extracted file and compares its schema with what the controllers
 * create in a new file. It also flattens the catalogue tables with Rows, checks the parameters as
 * exact doubles of 32-bit floats, loads everything through the controllers, and checks the stored
 * bytes of an umlaut.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <map>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "records/CTemplateDatabase.h"
#include "records/CZelLeverArmDataCtrl.h"
#include "records/CZelMachineDataCtrl.h"
#include "records/CZelMovementDataCtrl.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// Points the writable data folder into a temporary folder for one test.
class DataFolder {
public:
    // Saves whether the variable was set and its old value, so the destructor can restore it or
    // unset it. Nested instances unwind in reverse order, each restoring what it found.
    explicit DataFolder(const QString& path)
        : m_old(qgetenv("MYODEX_DATA_DIR")), m_had(qEnvironmentVariableIsSet("MYODEX_DATA_DIR")) {
        // QFile::encodeName converts the path to the local 8-bit encoding used for file names.
        qputenv("MYODEX_DATA_DIR", QFile::encodeName(path));
    }
    ~DataFolder() {
        if (m_had) {
            qputenv("MYODEX_DATA_DIR", m_old);
        } else {
            qunsetenv("MYODEX_DATA_DIR");
        }
    }

private:
    QByteArray m_old;
    bool m_had;
};

// Each row becomes its column texts joined with '|'. This lets whole tables be compared as one
// QStringList.
QStringList Rows(CaZelDatabase& db, const QString& sql) {
    CSqlStatement query(db.GetHandle(), sql);
    QStringList rows;
    while (query.Step() == CSqlStatement::StepResult::Row) {
        QStringList columns;
        for (int i = 0; i < query.ColumnCount(); ++i) {
            columns.append(query.ColumnText(i));
        }
        rows.append(columns.join(QLatin1Char('|')));
    }
    return rows;
}

TEST(TemplateDatabaseTest, ExtractsOnceIntoTheDataFolder) {
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    // Neither data nor myodex exists yet, so extraction must create the missing parents.
    DataFolder data(folder.File("data/myodex"));  // parents missing too

    ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
    // The file goes into tmp_db under the data folder, and FilePath must report that same path.
    const QString path = folder.File("data/myodex/tmp_db/default_zel.s3db");
    EXPECT_EQ(CTemplateDatabase::FilePath(), path);
    const QByteArray written = CTempFolder::Read(path);
    QFile resource(CTemplateDatabase::ResourcePath());
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(written, resource.readAll());
    // A plain file: the engine's own header, no encryption.
    EXPECT_TRUE(written.startsWith(QByteArray("SQLite format 3\0", 16)));

    // An existing file is left as it is, whatever it holds.
    folder.Write("data/myodex/tmp_db/default_zel.s3db", "kept");
    // A second call still succeeds without writing, whatever the existing file holds.
    EXPECT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());
    EXPECT_EQ(CTempFolder::Read(path), "kept");

    // A data folder that cannot be made is a failure, not a crash or a message.
    folder.Write("blocked", "a file where the folder should be");
    // An ordinary file sits where the folder should be, so creating the folder must fail. This
    // instance is destroyed before `data` and restores data's path.
    DataFolder blocked(folder.File("blocked"));
    // The failure is only the false return; the empty log below shows no dialog was raised.
    EXPECT_FALSE(CTemplateDatabase::ExtractTemplateDatabase());
    EXPECT_TRUE(dialogs.log.empty());
}

TEST(TemplateDatabaseTest, HoldsTheDeliveredCatalogue) {
    CScriptedUserDialogs dialogs;
    CTempFolder folder;
    // Here the data folder is the temporary folder itself.
    DataFolder data(folder.Path());
    ASSERT_TRUE(CTemplateDatabase::ExtractTemplateDatabase());

    CZelDatabase_SQLite db(QStringLiteral("Temp Zel Database"));
    ASSERT_TRUE(db.Open(CTemplateDatabase::FilePath()));
    ASSERT_TRUE(db.IsReadable());

    // The tables are exactly those the controllers create in a new file, and nothing else.
    CZelDatabase_SQLite fresh(QStringLiteral("Zel Database"));
    ASSERT_TRUE(fresh.Open(folder.File("fresh.s3db")));
    // The braces make each line a temporary that is built and destroyed at once, so its
    // constructor creates the tables in the new file. With parentheses, the line would instead
    // declare a variable named fresh.
    CZelMachineDataCtrl{fresh};
    CZelMovementDataCtrl{fresh};
    CZelLeverArmDataCtrl{fresh};
    const QString schema = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    // Comparing type, name and SQL text means even column declarations must match word for word.
    EXPECT_EQ(Rows(db, schema), Rows(fresh, schema));
    // Exactly three rows: the three tables, and no indexes or other schema objects.
    EXPECT_EQ(Rows(db, schema).size(), 3);

    EXPECT_EQ(
        Rows(db, "SELECT ID, MachineName, Model, Picture, Active FROM MyodexMachines"),
        (QStringList{"1|Push Up/Pull Down|8410|1_1_1.png|0", "2|Biceps/Triceps|7020|1_0_0.png|0",
                     "3|Delta/Lat|7040|1_2_0.png|0", "4|Chest Press|7060|1_5_0.png|0",
                     "5|Lat Pull|7080|1_7_0.png|0", "6|Pec Deck|7090|1_8_0.png|0",
                     "7|Optimal Rhomb|7105|1_10_0.png|0", "8|Abdomen/Back|8230|1_17_0.png|0",
                     "9|Abdomen|7215|1_17_0.png|0", "10|Twist|7235|1_20_0.png|0",
                     "11|Adduction/Abduction|8350|1_12_0.png|0", "12|Leg Extension/Curl|8370|1_13_0.png|0",
                     "13|Leg Press|8390|1_14_0.png|0", "14|Leg Press Incline|7395|1_15_0.png|0",
                     "15|Leg Press Incline Rehab|8395|1_15_0.png|0", "16|Twist Rehab|8250|1_20_0.png|0"}));

    // Parameters are the 32-bit floats, stored as their exact doubles.
    const std::vector<float> parameters = {1.96f, 1.11f, 1.11f, 2.48f, 2.48f, 1.11f, 1.11f, 0.82f,
                                           1.85f, 1.12f, 1.54f, 1.11f, 5.39f, 3.88f, 3.88f, 1.67f};
    {
        CSqlStatement query(db.GetHandle(), QStringLiteral("SELECT ID, Parameter FROM MyodexMachines"));
        // The counter pairs the n-th returned row with parameters[n], so the expected values
        // follow the machines' ID order above.
        size_t row = 0;
        while (query.Step() == CSqlStatement::StepResult::Row) {
            ASSERT_LT(row, parameters.size());
            // An exact comparison: the stored double must equal the float widened to double, not
            // the decimal written in the source.
            EXPECT_EQ(query.ColumnDouble(1), double(parameters[row])) << "machine " << query.ColumnInt(0);
            ++row;
        }
        EXPECT_EQ(row, parameters.size());
    }
    EXPECT_EQ(parameters[0], 1.96f);
    // Worked number: 1.96f widened to double is 1.9600000381469727, so a column holding the double
    // 1.96 would fail the check above.
    EXPECT_EQ(double(parameters[0]), 1.9600000381469727);

    EXPECT_EQ(Rows(db, "SELECT ID, MachineID, MovementName, Picture FROM MyodexMovements"),
              (QStringList{"1|1|Push Up|e_1_1_1.png",
                           "2|1|Pull Down|e_1_1_2.png",
                           "3|2|Linker Bizeps|e_1_0_1.png",
                           "4|2|Linker Trizeps|e_1_0_2.png",
                           "5|2|Rechter Bizeps|e_1_0_1.png",
                           "6|2|Rechter Trizeps|e_1_0_2.png",
                           "7|3|Delta|e_1_2_1.png",
                           "8|3|Lat|e_1_2_2.png",
                           "9|4|Chest Press links|e_1_5_1.png",
                           "10|4|Chest Press rechts|e_1_5_1.png",
                           "11|5|Lat Pull links|e_1_7_1.png",
                           "12|5|Lat Pull rechts|e_1_7_1.png",
                           "13|6|Pec Deck links|e_1_8_1.png",
                           "14|6|Pec Deck rechts|e_1_8_1.png",
                           "15|7|Optimal Rhomb links|e_1_10_1.png",
                           "16|7|Optimal Rhomb rechts|e_1_10_1.png",
                           "17|8|Abdomen|e_1_17_1.png",
                           "18|8|Back|e_1_19_1.png",
                           "19|8|Abdomen links|e_1_17_4.png",
                           "20|8|Abdomen rechts|e_1_17_3.png",
                           "21|9|Abdomen|e_1_17_1.png",
                           "22|9|Abdomen links|e_1_17_4.png",
                           "23|9|Abdomen rechts|e_1_17_3.png",
                           "24|10|Twist links|e_1_20_1.png",
                           "25|10|Twist rechts|e_1_20_2.png",
                           "26|11|Adduktion|e_1_12_1.png",
                           "27|11|Abduktion|e_1_12_2.png",
                           "28|12|Extension links|e_1_13_1.png",
                           "29|12|Flexion links|e_1_13_2.png",
                           "30|12|Extension rechts|e_1_13_1.png",
                           "31|12|Flexion rechts|e_1_13_2.png",
                           "32|13|Leg Press links|e_1_14_1.png",
                           "33|13|Leg Press rechts|e_1_14_1.png",
                           "34|14|Leg Press Incline|e_1_15_1.png",
                           "35|15|Leg Press Incline|e_1_15_1.png",
                           "36|16|Twist links|e_1_20_1.png",
                           "37|16|Twist rechts|e_1_20_2.png"}));

    EXPECT_EQ(Rows(db, "SELECT ID, MachineID, Name, Length FROM MyodexLeverArms"),
              (QStringList{"1|1|Standard|675",
                           "2|2|Standard|220",
                           "3|3|Standard|240",
                           "4|4|Handgriffe oben|855",
                           "5|4|Handgriffe unten|640",
                           "6|5|Handgriffe vertikal|915",
                           "7|5|Handgriffe horizontal|750",
                           "8|6|Standard|275",
                           "9|7|Handgriffe vertikal|270",
                           "10|7|Handgriffe horizontal|430",
                           "11|8|Lang|300",
                           "12|8|Normal|250",
                           "13|8|Kurz|200",
                           "14|9|Lang|300",
                           "15|9|Normal|250",
                           "16|9|Kurz|200",
                           "17|10|Standard|340",
                           "18|11|Standard|510",
                           "19|12|4 - Sehr lang|420",
                           "20|12|3 - Lang|360",
                           "21|12|2 - Normal|310",
                           "22|12|1 - Kurz|260",
                           "23|13|Standard|395",
                           "24|14|Standard|810",
                           "25|15|Standard|810",
                           "26|16|Standard|515"}));

    // The catalogue loads through the controllers with every text in place.
    std::map<int, CZelMachine> machines;
    CZelMachineDataCtrl machineCtrl(db);
    CZelMovementDataCtrl movementCtrl(db);
    CZelLeverArmDataCtrl armCtrl(db);
    // Machines load into a map keyed by ID. Movements and lever arms are then added to each
    // machine in a second step.
    ASSERT_TRUE(machineCtrl.Load(machines));
    for (auto& [id, machine] : machines) {
        ASSERT_TRUE(movementCtrl.Load(machine));
        ASSERT_TRUE(armCtrl.Load(machine));
        // Every machine and every movement must have an info text that is not blank.
        EXPECT_FALSE(machine.MachineInfo.trimmed().isEmpty()) << id;
        for (const CZelMovement& movement : machine.Movements()) {
            EXPECT_FALSE(movement.MovementInfo.trimmed().isEmpty()) << movement.ID;
        }
    }
    EXPECT_EQ(machines.at(9).MachineInfo, QString::fromUtf8("Das Gerät Abdomen trainiert die Bauchmuskeln."));
    EXPECT_EQ(machines.at(12).MachineInfo,
              QString::fromUtf8(
                  "Mit dem Doppelfunktionsgerät Leg Extension/Leg Curl können Sie sowohl die vorderen "
                  "als auch die hinteren Beinmuskeln trainieren."));
    const QString extension = QString::fromUtf8(
        "Legen Sie Ihre Beine unter die Hebelarme. Trainieren Sie die Beinmuskeln, indem Sie die Hebelarme "
        "abwechselnd nach oben bewegen und den Widerstand bei der Abwärtsbewegung halten.");
    const QString flexion = QString::fromUtf8(
        "Legen Sie Ihre Beine auf die Hebelarme. Trainieren Sie die Beinmuskulatur durch abwechselndes nach "
        "unten "
        "Drücken der Hebelarme und Halten des Widerstandes bei der Aufwärtsbewegung.");
    QStringList legTexts;
    for (const CZelMovement& movement : machines.at(12).Movements()) {
        legTexts.append(movement.MovementInfo);
    }
    // Machine 12's four movements load in ID order (28 to 31), so the texts alternate extension,
    // flexion, extension, flexion.
    EXPECT_EQ(legTexts, (QStringList{extension, flexion, extension, flexion}));
    // Umlauts are stored as Windows-1252 bytes, as every other program of the family reads them.
    EXPECT_EQ(Rows(db, "SELECT hex(substr(MachineInfo, 8, 2)) FROM MyodexMachines WHERE ID = 9"),
              QStringList{"E474"});
    EXPECT_TRUE(dialogs.log.empty());
}

}  // namespace
