// Score > Text Styles and the text editor's style choice: the style editor
// on a copy of the score's styles, and on OK one step "Change text styles"
// that moves the texts of deleted styles to style 0, puts the edited table
// into the score and gives the selected texts the chosen style.
#pragma once

namespace jx {

class CEditTransaction;
class CScore;

class CTextStylesCommand {
public:
    static constexpr unsigned kIdsChangeTextStyles = 44128;
    static constexpr unsigned kIdsExampleText = 45000;

    CTextStylesCommand(CScore& score, CEditTransaction& transaction) : m_score(score), m_transaction(transaction) {}

    // The chosen style's index in the score's table after the step; -1
    // when the user cancelled, with nothing changed. With lock set the
    // editor keeps its selection on the initial style.
    int Run(int initialStyle, bool lock);

private:
    CScore& m_score;
    CEditTransaction& m_transaction;
};

} // namespace jx
