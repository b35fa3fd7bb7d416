#pragma once

#include <QString>

#include <cstdint>

class TLAddCategorySheetController;
class TLRemoveCategorySheetController;

// What the Add Category sheet hands its delegate.
struct AddCategorySheetValues {
    QString name;
    std::int32_t color = -1; // the colour choice's index; OK always has one
};

class TLAddCategorySheetDelegate
{
public:
    virtual ~TLAddCategorySheetDelegate() = default;
    // false keeps the sheet open.
    virtual bool addCategorySheetWillClose(TLAddCategorySheetController &sheet, int button,
                                           const AddCategorySheetValues &values) = 0;
    virtual void addCategorySheetDidClose(TLAddCategorySheetController &sheet, int button,
                                          const AddCategorySheetValues &values) = 0;
};

class TLRemoveCategorySheetDelegate
{
public:
    virtual ~TLRemoveCategorySheetDelegate() = default;
    // button 1 Yes, 0 No; whether "don't ask again" was ticked.
    virtual void removeCategorySheetDidEnd(TLRemoveCategorySheetController &sheet, int button,
                                           bool dontShowAlertAgain) = 0;
};
