#pragma once

#include "platform/core/Paths.h"
#include "platform/core/Singleton.h"

#include <QString>

class QWidget;

// The alert for a fatal vault error: the title, the description and the error text, with
// Cancel (the default) and a button that opens the support page. Main thread only.
class BHProblemHelper : public Singleton<BHProblemHelper>
{
    friend Singleton<BHProblemHelper>;

public:
    static BHProblemHelper &getInstance() { return sharedInstance(); }

    // Runs the alert modally and returns once it was dismissed.
    void showErrorAlertWithTitle(const QString &title, const QString &description,
                                 const QString &error, QWidget *parent = nullptr) const;

    // The fatal alert for an unlock whose open of the vault file at `path` failed with
    // `result` (a VaultDatabaseResult or SQLite code, not a wrong password): a file that is no
    // vault and a damaged key check value are named as such, with where the file is and that
    // nothing in it was changed; the result stays as the error text.
    void showDatabaseOpenErrorAlert(int result, const QString &path, QWidget *parent = nullptr) const;

    // The alert for a vault folder that cannot be made (`result` is not Ready): what is in the
    // way of `folder` and what the user can do, with one button; the program then ends.
    void showDatabaseFolderAlert(Paths::FolderResult result, const QString &folder,
                                 QWidget *parent = nullptr) const;
    // The alert for a vault folder that is there but in which nothing can be written: the
    // disk that holds it is full (`diskFull`), or the folder may not be written. One button;
    // the program then ends.
    void showDatabaseFolderWriteAlert(bool diskFull, const QString &folder,
                                      QWidget *parent = nullptr) const;

private:
    BHProblemHelper() = default;
    ~BHProblemHelper() = default;
};
