#pragma once

class BHGridView;

// Messages a grid view sends its delegate. Leaving one out is the same as not answering it.
class BHGridViewDelegate
{
public:
    virtual ~BHGridViewDelegate() = default;

    // The selection index changed, by a click, a key or selectItemAtIndex().
    virtual void gridViewSelectionDidChange(BHGridView *grid) { (void)grid; }
    // A double click landed on an item; selection is the selected index.
    virtual void gridViewDidSelectAndDoubleClick(BHGridView *grid, int selection)
    {
        (void)grid;
        (void)selection;
    }
};

// Optional: a delegate that also handles Return. Without it, Return goes to the normal key
// handling of the grid's parents.
class BHGridViewEnterKeyDelegate
{
public:
    virtual ~BHGridViewEnterKeyDelegate() = default;
    // Answers true when the key was handled.
    virtual bool gridViewEnterKeyPressed(BHGridView *grid) = 0;
};
