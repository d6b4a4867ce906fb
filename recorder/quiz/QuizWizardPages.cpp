/*
 * Runs the four pages of the quiz wizard: each fills its controls from plain members when its
 * window opens, follows the user's edits and copies the controls back in StoreValues. The base
 * page adds the colours, the message box and the read-back on destruction. On the questions page
 * the list control holds question texts and points, while the answers live in m_answers, one
 * vector for each question row. There m_iCurrentQuestion and m_iCurrentAnswer name the entry that
 * Commit writes, so they must follow every change of rows. Pages with a Validate method are
 * checked before the wizard's OK stores their values.
 */
#include "recorder/quiz/QuizWizardPages.h"

#include "recorder/model/EditStream.h"
#include "recorder/resources/QuizDialogsResources.h"
#include "recorder/resources/resource.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGroupCaption = RGB(0, 70, 213);
constexpr COLORREF kPageBackground = RGB(224, 223, 227);

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

// FromHandle gives an object even for a control that has none of its own, and null for a missing
// control, which then reads as an empty text.
CString ControlText(HWND dialog, int id)
{
    CString text;
    if (CWnd* control = CWnd::FromHandle(::GetDlgItem(dialog, id)))
        control->GetWindowText(text);
    return text;
}

// The decimal value of the leading digits of a text; 0 without digits.
unsigned long LeadingNumber(const CString& text)
{
    // Reading stops at the first character that is no digit, so "12 pts" gives 12 and "abc" gives
    // 0.
    return std::strtoul(static_cast<const char*>(text), nullptr, 10);
}

// The drop-down lists through their messages: the controls have no
// objects of their own.
int ComboAdd(HWND dialog, int id, const char* text)
{
    return static_cast<int>(::SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int ComboSelection(HWND dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// Empty when nothing is selected (CB_GETCURSEL gives -1), when the length query fails, and for an
// item without text.
CString ComboSelectedText(HWND dialog, int id)
{
    const int item = ComboSelection(dialog, id);
    if (item < 0)
        return {};
    const int length = static_cast<int>(::SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, item, 0));
    if (length <= 0)
        return {};
    // The length leaves out the terminating null that CB_GETLBTEXT writes, hence one more byte: a
    // name of 5 characters gets a buffer of 6.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    return CString(text.c_str());
}

} // namespace

// ---------------------------------------------------------------------------
// Shared page behaviour

BEGIN_MESSAGE_MAP(CQuizWizardPage, CDialog)
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CQuizWizardPage::OnEraseBkgnd(CDC* pDC)
{
    // The page paints its background in the colour that OnCtlColor gives the labels, so no label
    // stands out as a box. TRUE tells Windows that nothing is left to erase.
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kPageBackground);
    return TRUE;
}

HBRUSH CQuizWizardPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Buttons are included for the sake of check boxes and group frames; edits and lists keep the
    // brush the framework chose.
    if (nCtlColor != CTLCOLOR_DLG && nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_BTN)
        return brush;
    // Made on first use and kept in the member: the control paints with the handle after this
    // returns, so a local brush would be gone by then.
    if (!m_backgroundBrush.m_hObject)
        m_backgroundBrush.CreateSolidBrush(kPageBackground);
    pDC->SetBkColor(kPageBackground);
    return static_cast<HBRUSH>(m_backgroundBrush.m_hObject);
}

// The wizard owns the box when the page has a parent, the page itself otherwise. The result is the
// id of the button pressed, which ResetAll compares with IDYES.
int CQuizWizardPage::ShowMessage(UINT text, UINT type)
{
    CString message, title;
    message.LoadString(text);
    title.LoadString(IDS_PROGRAM_TITLE);
    CWnd* owner = GetParent() ? GetParent() : this;
    return ::MessageBoxA(owner->m_hWnd, message, title, type);
}

// The caller's vector owns the label objects and must live as long as their windows. Each sits
// behind a unique_ptr because the framework refers to a subclassed control by its object's
// address, which must not move when the vector grows.
void CQuizWizardPage::ColourLabels(std::vector<std::unique_ptr<CStaticWithColor>>& labels,
                                   std::initializer_list<int> ids)
{
    for (int id : ids) {
        auto label = std::make_unique<CStaticWithColor>();
        // An id without a control in the dialog is passed over, and its label object is freed
        // here.
        if (!label->SubclassDlgItem(id, this))
            continue;
        label->SetColors(kBlack, kBlack, TRUE);
        labels.push_back(std::move(label));
    }
}

// Ids without a control are skipped, so a list may name labels that a template leaves out.
void CQuizWizardPage::Enable(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(control, on);
}

void CQuizWizardPage::OnDestroy()
{
    // The parent hears of its destruction before its controls go: they
    // still hold what the user left in them. After the wizard's OK the
    // values are stored already and are not read a second time.
    if (!m_bStored)
        StoreValues();
    // Reset so that a later window of the same page object is read back again.
    m_bStored = false;
    CDialog::OnDestroy();
}

// ---------------------------------------------------------------------------
// Questions

BEGIN_MESSAGE_MAP(CQuizWizardQuestionsTabPageDlg, CQuizWizardPage)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

BOOL CQuizWizardQuestionsTabPageDlg::OnInitDialog()
{
    CQuizWizardPage::OnInitDialog();
    ColourLabels(m_labels, { 1282, 1287, 1288, 1292 });
    m_questionList.SubclassDlgItem(kQuestions, this);
    m_answerList.SubclassDlgItem(kAnswers, this);
    CString heading;
    heading.LoadString(IDS_QUIZ_COLUMN_QUESTION);
    m_questionList.InsertColumn(0, heading, LVCFMT_LEFT, 180);
    heading.LoadString(IDS_QUIZ_COLUMN_POINTS);
    m_questionList.InsertColumn(1, heading, LVCFMT_LEFT, 60);
    m_questionList.m_numericColumns.insert(1);
    m_answerList.InsertColumn(0, "", LVCFMT_LEFT, 250);

    // Image 0 an empty box, 1 a checked one: the first two cells of the
    // system's check-box picture.
    m_checkImages.Create(13, 13, ILC_COLOR4 | ILC_MASK, 2, 10);
    m_checkImages.SetBkColor(RGB(132, 132, 132));
    // The image list copies the picture and treats its black as transparent, so the bitmap may be
    // released at the end of this function.
    CBitmap boxes;
    boxes.Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES)));
    if (boxes.m_hObject)
        m_checkImages.Add(&boxes, kBlack);
    m_answerList.SetImageList(&m_checkImages, LVSIL_SMALL);

    SetDlgItemText(kTitle, m_title);
    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        CString points;
        points.Format("%d", static_cast<int>(m_questions[i].points));
        InsertQuestionRow(static_cast<int>(i), m_questions[i].text, points);
    }
    // Gives each question row its own answer vector, empty where none was supplied, and drops
    // vectors beyond the last question. The other methods index m_answers by list row and depend
    // on this.
    m_answers.resize(m_questions.size());
    ::SendDlgItemMessageA(m_hWnd, kNumbering, CB_RESETCONTENT, 0, 0);
    ComboAdd(m_hWnd, kNumbering, "1. 2. 3.");
    ComboAdd(m_hWnd, kNumbering, "A. B. C.");
    ::SendDlgItemMessageA(m_hWnd, kNumbering, CB_SETCURSEL, m_bLetters ? 1 : 0, 0);
    // No question is current at the start, so Commit writes nothing until the user has picked or
    // added a row.
    m_iCurrentQuestion = -1;
    m_iCurrentAnswer = -1;
    UpdateButtons();
    // Comes last because filling the title above can itself send EN_CHANGE, which sets the flag.
    m_bChanged = false;
    return TRUE;
}

void CQuizWizardQuestionsTabPageDlg::InsertQuestionRow(int row, const CString& text, const CString& points)
{
    m_questionList.InsertItem(row, text);
    m_questionList.SetItemText(row, 1, points);
}

void CQuizWizardQuestionsTabPageDlg::InsertAnswerRow(int row, const QuizAnswer& answer)
{
    // The image number doubles as the correct mark: Commit reads image 1 back as correct and any
    // other as not correct.
    m_answerList.InsertItem(row, answer.text, answer.correct ? 1 : 0);
}

// Gives -1 for a list without a window as well as for one without a selection, so callers need
// test only the sign.
int CQuizWizardQuestionsTabPageDlg::FirstSelected(CListCtrl& list) const
{
    return list.m_hWnd ? list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CQuizWizardQuestionsTabPageDlg::Select(CListCtrl& list, int row)
{
    // Row -1 means all rows here, so the old selection goes before the new one is set. A negative
    // argument just clears the selection.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0)
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Copies the text and mark of the current answer row from the list into m_answers. It must run
// while the list still shows the answers of m_iCurrentQuestion, so callers use it before they
// refill the list or swap entries. An index that is unset or out of range makes it do nothing.
void CQuizWizardQuestionsTabPageDlg::Commit()
{
    if (m_iCurrentQuestion < 0 || m_iCurrentAnswer < 0)
        return;
    if (m_iCurrentQuestion >= static_cast<int>(m_answers.size()))
        return;
    auto& answers = m_answers[m_iCurrentQuestion];
    if (m_iCurrentAnswer >= static_cast<int>(answers.size()) || m_iCurrentAnswer >= m_answerList.GetItemCount())
        return;
    // GetItemText gives only the text, so the image that carries the mark is asked for separately.
    LVITEMA item {};
    item.mask = LVIF_IMAGE;
    item.iItem = m_iCurrentAnswer;
    m_answerList.GetItem(&item);
    answers[m_iCurrentAnswer].text = m_answerList.GetItemText(m_iCurrentAnswer, 0);
    answers[m_iCurrentAnswer].correct = item.iImage == 1 ? 1 : 0;
}

// Called before rows go or move, so that no in-place edit stays open on a row whose index is about
// to change.
void CQuizWizardQuestionsTabPageDlg::CancelEditing()
{
    if (m_questionList.m_hWnd)
        m_questionList.CancelEditLabel();
    if (m_answerList.m_hWnd)
        m_answerList.CancelEditLabel();
}

// An index outside m_answers leaves the list empty. The current answer is not touched here:
// callers set it to -1, as the old row number belonged to the answers shown before.
void CQuizWizardQuestionsTabPageDlg::ShowAnswers(int question)
{
    m_answerList.DeleteAllItems();
    if (question < 0 || question >= static_cast<int>(m_answers.size()))
        return;
    const auto& answers = m_answers[question];
    for (std::size_t i = 0; i < answers.size(); ++i)
        InsertAnswerRow(static_cast<int>(i), answers[i]);
}

// Goes by the rows highlighted in the lists, not by the current indexes. With three questions and
// row 0 selected, Up is off and Down is on; at row 2 Down is off, as 2 < 2 fails.
void CQuizWizardQuestionsTabPageDlg::UpdateButtons()
{
    const int q = FirstSelected(m_questionList);
    const int a = FirstSelected(m_answerList);
    const int questions = m_questionList.GetItemCount();
    const int answers = m_answerList.GetItemCount();
    Enable({ kAddQuestion }, true);
    Enable({ kRemoveQuestion }, q >= 0);
    Enable({ kQuestionUp }, q > 0);
    Enable({ kQuestionDown }, q >= 0 && q < questions - 1);
    Enable({ kAddAnswer }, q >= 0);
    Enable({ kRemoveAnswer }, a >= 0);
    Enable({ kAnswerUp }, a > 0);
    Enable({ kAnswerDown }, a >= 0 && a < answers - 1);
}

void CQuizWizardQuestionsTabPageDlg::AddQuestion()
{
    // The answer list still shows the previous question, so its current answer is saved before the
    // indexes change.
    Commit();
    m_questionList.CancelEditLabel();
    // The list and m_answers grow together: with three questions the new row is 3 and its answers
    // are m_answers[3].
    m_answers.emplace_back();
    CString text;
    text.LoadString(IDS_QUIZ_NEW_QUESTION);
    const int row = m_questionList.GetItemCount();
    InsertQuestionRow(row, text, "1");
    Select(m_questionList, row);
    m_questionList.SetFocus();
    // Selecting a row from code does not send the click notification that leads to
    // QuestionClicked, so the indexes are set by hand.
    m_iCurrentQuestion = row;
    m_iCurrentAnswer = -1;
    if (FirstSelected(m_questionList) < 0)
        m_answerList.DeleteAllItems();
    // Opens the new row for typing at its text, column 0; the points stay at 1 until edited.
    m_questionList.EditSubItem(row, 0);
    ShowAnswers(row);
    UpdateButtons();
    m_bChanged = true;
}

// Acts on the current question without a Commit, as its answers are thrown away. The vector entry
// and the list row go together so that later rows keep matching their answers. No question is
// current afterwards, and the next one must be clicked first.
void CQuizWizardQuestionsTabPageDlg::RemoveQuestion()
{
    if (m_iCurrentQuestion < 0 || m_iCurrentQuestion >= m_questionList.GetItemCount())
        return;
    CancelEditing();
    if (m_iCurrentQuestion < static_cast<int>(m_answers.size()))
        m_answers.erase(m_answers.begin() + m_iCurrentQuestion);
    m_questionList.DeleteItem(m_iCurrentQuestion);
    m_answerList.DeleteAllItems();
    m_iCurrentQuestion = -1;
    m_iCurrentAnswer = -1;
    UpdateButtons();
    m_bChanged = true;
}

void CQuizWizardQuestionsTabPageDlg::MoveQuestion(int step)
{
    // The step is -1 for up and 1 for down. A move past either end, or without a current question,
    // is ignored.
    const int from = m_iCurrentQuestion;
    const int to = from + step;
    if (from < 0 || to < 0 || to >= m_questionList.GetItemCount())
        return;
    Commit();
    CancelEditing();
    m_questionList.SetFocus();
    std::swap(m_answers[from], m_answers[to]);
    // Both texts are read before the row is deleted, since the list is the only place that holds
    // them.
    const CString text = m_questionList.GetItemText(from, 0);
    const CString points = m_questionList.GetItemText(from, 1);
    m_questionList.DeleteItem(from);
    // After the deletion, index "to" is the final place in both directions. From A B C, moving B
    // down leaves A C and inserts at 2 for A C B; moving it up inserts at 0 for B A C.
    InsertQuestionRow(to, text, points);
    ShowAnswers(to);
    Select(m_questionList, to);
    m_iCurrentQuestion = to;
    m_iCurrentAnswer = -1;
    UpdateButtons();
    m_bChanged = true;
}

void CQuizWizardQuestionsTabPageDlg::AddAnswer()
{
    if (m_iCurrentQuestion < 0 || m_iCurrentQuestion >= static_cast<int>(m_answers.size()))
        return;
    // Saves the answer edited so far before the new row becomes the current one.
    Commit();
    QuizAnswer answer;
    answer.text.LoadString(IDS_QUIZ_NEW_ANSWER);
    auto& answers = m_answers[m_iCurrentQuestion];
    answers.push_back(answer);
    const int row = m_answerList.GetItemCount();
    InsertAnswerRow(row, answer);
    // Highlights the question again, because UpdateButtons goes by the selected rows.
    Select(m_questionList, m_iCurrentQuestion);
    Select(m_answerList, row);
    m_answerList.SetFocus();
    m_iCurrentAnswer = row;
    // The typed text comes back through LVN_ENDLABELEDIT, which stores it in m_answers.
    m_answerList.EditLabel(row);
    UpdateButtons();
    m_bChanged = true;
}

void CQuizWizardQuestionsTabPageDlg::RemoveAnswer()
{
    // Goes by the highlighted row rather than m_iCurrentAnswer. The current index is reset below
    // because the rows under the removed one move up by one.
    const int a = FirstSelected(m_answerList);
    if (a < 0 || m_iCurrentQuestion < 0 || m_iCurrentQuestion >= static_cast<int>(m_answers.size()))
        return;
    m_answerList.CancelEditLabel();
    auto& answers = m_answers[m_iCurrentQuestion];
    if (a < static_cast<int>(answers.size()))
        answers.erase(answers.begin() + a);
    m_answerList.DeleteItem(a);
    m_iCurrentAnswer = -1;
    UpdateButtons();
    m_bChanged = true;
}

void CQuizWizardQuestionsTabPageDlg::MoveAnswer(int step)
{
    const int a = FirstSelected(m_answerList);
    if (m_iCurrentQuestion < 0 || m_iCurrentQuestion >= static_cast<int>(m_answers.size()) || a < 0)
        return;
    auto& answers = m_answers[m_iCurrentQuestion];
    const int to = a + step;
    if (to < 0 || to >= m_answerList.GetItemCount() || to >= static_cast<int>(answers.size()))
        return;
    // Must come before the swap: it writes the list's row under the old index, and after the swap
    // that index names the other answer.
    Commit();
    m_answerList.CancelEditLabel();
    std::swap(answers[a], answers[to]);
    m_answerList.DeleteItem(a);
    // After the swap answers[to] is the moved entry, so the new row takes its text and mark from
    // there.
    InsertAnswerRow(to, answers[to]);
    Select(m_answerList, to);
    m_answerList.SetFocus();
    m_iCurrentAnswer = to;
    UpdateButtons();
    m_bChanged = true;
}

void CQuizWizardQuestionsTabPageDlg::QuestionClicked()
{
    // Done before anything else, while the list still shows the former question; after ShowAnswers
    // the old answer row would be gone.
    Commit();
    // A click beside the rows leaves no selection; the answer list is then emptied and no question
    // is current.
    const int q = FirstSelected(m_questionList);
    m_iCurrentQuestion = q;
    if (q >= 0)
        ShowAnswers(q);
    else
        m_answerList.DeleteAllItems();
    m_iCurrentAnswer = -1;
    UpdateButtons();
}

// A click on the box picture turns the correct mark on or off, in m_answers and in the list alike.
// A click on the row makes it the current answer. Switching a mark off leaves the question without
// a correct answer, which Validate refuses later.
void CQuizWizardQuestionsTabPageDlg::AnswerClicked(CPoint point)
{
    Commit();
    LVHITTESTINFO hit {};
    hit.pt = point;
    const int row = m_answerList.HitTest(&hit);
    const int q = FirstSelected(m_questionList);
    // The selected question must also be the current one, or the rows on screen would belong to
    // another entry of m_answers.
    if (row >= 0 && (hit.flags & LVHT_ONITEMICON) && q >= 0 && q == m_iCurrentQuestion
        && row < static_cast<int>(m_answers[q].size())) {
        auto& answers = m_answers[q];
        answers[row].correct = answers[row].correct ? 0 : 1;
        m_answerList.SetItem(row, 0, LVIF_IMAGE, nullptr, answers[row].correct ? 1 : 0, 0, 0, 0);
        m_answerList.SetItemState(row, 0, LVIS_SELECTED);
        if (answers[row].correct) {
            // At most one answer is the correct one.
            for (int other = 0; other < static_cast<int>(answers.size()); ++other) {
                // With answer 0 marked, a click on the box of answer 2 marks 2 and clears 0 here,
                // in the data and in the picture.
                if (other == row)
                    continue;
                answers[other].correct = 0;
                m_answerList.SetItem(other, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0);
            }
        }
        m_bChanged = true;
    }
    // LVHT_ONITEM includes the icon, so toggling a mark also makes that row current, although its
    // highlight was just removed.
    if (row >= 0 && (hit.flags & LVHT_ONITEM))
        m_iCurrentAnswer = row;
    UpdateButtons();
}

BOOL CQuizWizardQuestionsTabPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A non-zero lParam means that the command came from a control, not from a menu or an
    // accelerator.
    if (lParam && code == BN_CLICKED) {
        switch (id) {
        case kAddQuestion:
            AddQuestion();
            return TRUE;
        case kRemoveQuestion:
            RemoveQuestion();
            return TRUE;
        case kQuestionUp:
            MoveQuestion(-1);
            return TRUE;
        case kQuestionDown:
            MoveQuestion(1);
            return TRUE;
        case kAddAnswer:
            AddAnswer();
            return TRUE;
        case kRemoveAnswer:
            RemoveAnswer();
            return TRUE;
        case kAnswerUp:
            MoveAnswer(-1);
            return TRUE;
        case kAnswerDown:
            MoveAnswer(1);
            return TRUE;
        default:
            break;
        }
    }
    if ((id == kQuestions || id == kAnswers || id == kTitle) && code == EN_CHANGE)
        m_bChanged = true;
    if (id == kNumbering && code == CBN_SELCHANGE)
        m_bChanged = true;
    // Refreshes the buttons from the lists' selection when the focus moves to the title or the
    // numbering.
    if ((id == kTitle && code == EN_SETFOCUS) || (id == kNumbering && code == CBN_SETFOCUS))
        UpdateButtons();
    return CQuizWizardPage::OnCommand(wParam, lParam);
}

BOOL CQuizWizardQuestionsTabPageDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = static_cast<int>(header->idFrom);
    if (id == kQuestions) {
        switch (header->code) {
        case NM_CLICK:
        case NM_RCLICK:
            QuestionClicked();
            break;
        case NM_DBLCLK: {
            const int q = FirstSelected(m_questionList);
            if (q >= 0) {
                DWORD position = ::GetMessagePos();
                // The position is in screen coordinates, packed as two 16-bit halves. The casts to
                // short keep the sign on a monitor left of or above the primary one: 0xFFF6 is
                // -10, not 65526.
                CPoint point(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
                m_questionList.ScreenToClient(&point);
                CRect first;
                m_questionList.GetSubItemRect(q, 0, LVIR_BOUNDS, first);
                // For column 0 the bounds cover the whole row, so the column width is needed to
                // find where the text ends and the points begin.
                const int width = m_questionList.GetColumnWidth(0);
                // With the row starting at 0 and a first column of 180, a double click at 100
                // edits the text and one at 200 the points.
                m_questionList.EditSubItem(q, point.x < first.left + width ? 0 : 1);
            }
            break;
        }
        default:
            break;
        }
    } else if (id == kAnswers) {
        switch (header->code) {
        case NM_CLICK:
        case NM_RCLICK: {
            DWORD position = ::GetMessagePos();
            CPoint point(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
            m_answerList.ScreenToClient(&point);
            AnswerClicked(point);
            break;
        }
        case NM_DBLCLK: {
            const int a = FirstSelected(m_answerList);
            if (a >= 0)
                m_answerList.EditLabel(a);
            break;
        }
        case LVN_ENDLABELEDIT: {
            const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
            const int a = FirstSelected(m_answerList);
            // The highlighted row takes precedence; the row named in the notification is used only
            // without a selection.
            const int row = a >= 0 ? a : info->item.iItem;
            if (m_iCurrentQuestion >= 0 && m_iCurrentQuestion < static_cast<int>(m_answers.size()) && row >= 0
                && row < static_cast<int>(m_answers[m_iCurrentQuestion].size())) {
                // A null text means that the edit was cancelled, and the row's present text is
                // kept. Otherwise the text comes from the notification, as the list takes it over
                // only once this handler has accepted it with TRUE.
                m_answers[m_iCurrentQuestion][row].text
                    = info->item.pszText ? CString(info->item.pszText) : m_answerList.GetItemText(row, 0);
            }
            *pResult = TRUE;
            return TRUE;
        }
        default:
            break;
        }
    }
    return CQuizWizardPage::OnNotify(wParam, lParam, pResult);
}

void CQuizWizardQuestionsTabPageDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CQuizWizardPage::OnShowWindow(bShow, nStatus);
    // Switching to another tab hides the page; an edit left open is cancelled then.
    if (!bShow)
        CancelEditing();
}

void CQuizWizardQuestionsTabPageDlg::StoreValues()
{
    // Without its controls the page keeps the values its opener set; going on would replace them
    // with nothing.
    if (!m_questionList.m_hWnd)
        return;
    // Picks up the current answer; the other answers are in m_answers already.
    Commit();
    const int rows = m_questionList.GetItemCount();
    m_questions.clear();
    for (int row = 0; row < rows; ++row) {
        QuizQuestion question;
        question.text = m_questionList.GetItemText(row, 0);
        // Points are typed as free text: "3 points" counts as 3 and an empty cell as 0.
        question.points = static_cast<LONG>(LeadingNumber(m_questionList.GetItemText(row, 1)));
        m_questions.push_back(question);
    }
    m_answers.resize(m_questions.size());
    m_title = ControlText(m_hWnd, kTitle);
    m_bLetters = ComboSelection(m_hWnd, kNumbering) == 1;
}

// Checks in this order: at least one question, then for each question at least two answers with
// one marked correct, then a title. It stops at the first failure, so the user sees one message at
// a time.
bool CQuizWizardQuestionsTabPageDlg::Validate()
{
    // Ends any open edit first, so that the rows are checked in their settled state.
    CancelEditing();
    Commit();
    const int rows = m_questionList.GetItemCount();
    if (rows == 0) {
        ShowMessage(IDS_QUIZ_NO_QUESTION, MB_ICONERROR);
        return false;
    }
    // Only ever grows the vector, so m_answers[q] exists for each row in the loop; a row without
    // answers then fails the test for two.
    m_answers.resize(std::max<std::size_t>(m_answers.size(), static_cast<std::size_t>(rows)));
    for (int q = 0; q < rows; ++q) {
        const auto& answers = m_answers[q];
        UINT failure = 0;
        if (answers.size() < 2)
            failure = IDS_QUIZ_TWO_ANSWERS;
        else if (std::none_of(answers.begin(), answers.end(), [](const QuizAnswer& a) { return a.correct != 0; }))
            failure = IDS_QUIZ_ONE_CORRECT;
        if (!failure)
            continue;
        // Shows the question at fault before the message. Selection, current indexes and answer
        // list change together, or a later Commit could write to the wrong question.
        Select(m_questionList, q);
        m_iCurrentQuestion = q;
        ShowAnswers(q);
        m_iCurrentAnswer = -1;
        UpdateButtons();
        ShowMessage(failure, MB_ICONERROR);
        return false;
    }
    if (ControlText(m_hWnd, kTitle).IsEmpty()) {
        ShowMessage(IDS_QUIZ_TITLE_MISSING, MB_ICONERROR);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Settings

BOOL CQuizWizardSettingsTabPageDlg::OnInitDialog()
{
    CQuizWizardPage::OnInitDialog();
    ColourLabels(m_labels, { 2097, 2295, 2102, 2098, kSecondsLabel, 2106, 2294, 2311, 2108, 2103, 2105, 2107 });
    for (auto [group, id] : { std::pair { &m_questionsGroup, int(kQuestionsGroup) },
                              std::pair { &m_scoreCardGroup, int(kScoreCardGroup) } })
        if (group->SubclassDlgItem(id, this))
            group->SetColors(kBlack, kGroupCaption, TRUE);

    // Going back rules out telling whether an answer is correct, and showing the correct answer
    // needs that feedback. The boxes start by the same rule that ApplyDependencies and StoreValues
    // apply.
    SetCheck(kGoBack, m_bAllowGoBack);
    SetCheck(kInform, !m_bAllowGoBack && m_bInform);
    SetCheck(kShowCorrect, !m_bAllowGoBack && m_bInform && m_bShowCorrectAnswer);
    SetCheck(kUseTime, m_bUseMaxTime);
    SetDlgItemInt(kSeconds, static_cast<UINT>(m_iMaxTimeSeconds), FALSE);
    SetDlgItemInt(kPercentage, static_cast<UINT>(m_iMinPercentageToPass), FALSE);
    SetCheck(kGotoMarker, m_bGotoMarkerOnFail);
    SetCheck(kScoreCard, m_bShowScoreCard);
    SetCheck(kPassMessage, m_bShowPassMessage);
    SetCheck(kFailMessage, m_bShowFailMessage);
    SetCheck(kPercentageScore, m_bShowPercentage);

    ::SendDlgItemMessageA(m_hWnd, kMarkers, CB_RESETCONTENT, 0, 0);
    if (m_pMarkerSource) {
        CString start, end;
        start.LoadString(244);
        end.LoadString(245);
        int chosen = -1;
        for (const auto& [frame, entry] : m_pMarkerSource->GetAllMarkers()) {
            CString shown = entry.m_strName;
            // The begin and end markers appear under texts from the resources; StoreValues turns
            // these back into the fixed names.
            if (shown == kBeginMarkerName)
                shown = start;
            else if (shown == kEndMarkerName)
                shown = end;
            const int item = ComboAdd(m_hWnd, kMarkers, shown);
            // Compared by the marker's own name, since the shown text may differ from it. The
            // first match is kept.
            if (chosen < 0 && entry.m_strName == m_markerName)
                chosen = item;
        }
        // When the stored name matches no marker, the first entry of the list is selected.
        if (::SendDlgItemMessageA(m_hWnd, kMarkers, CB_GETCOUNT, 0, 0) > 0)
            ::SendDlgItemMessageA(m_hWnd, kMarkers, CB_SETCURSEL, chosen >= 0 ? chosen : 0, 0);
    }
    ApplyDependencies();
    m_bChanged = false;
    return TRUE;
}

// Brings the boxes in line after each click. Inform and Show correct are cleared when their
// condition fails, while the score card's options are only disabled and keep their ticks. Each box
// is handled together with its separate label.
void CQuizWizardSettingsTabPageDlg::ApplyDependencies()
{
    if (IsChecked(kGoBack)) {
        SetCheck(kInform, false);
        SetCheck(kShowCorrect, false);
        Enable({ kInform, 2295, kShowCorrect, 2102 }, false);
    } else {
        Enable({ kInform, 2295 }, true);
        if (!IsChecked(kInform))
            SetCheck(kShowCorrect, false);
        // Read after the box above may have changed, so the pair follows Inform's present state.
        Enable({ kShowCorrect, 2102 }, IsChecked(kInform));
    }
    Enable({ kSeconds, kSecondsSpin, kSecondsLabel }, IsChecked(kUseTime));
    Enable({ kMarkers }, IsChecked(kGotoMarker));
    Enable({ kPassMessage, 2103, kFailMessage, 2105, kPercentageScore, 2107 }, IsChecked(kScoreCard));
}

void CQuizWizardSettingsTabPageDlg::Step(int spin, int delta)
{
    const int edit = spin == kSecondsSpin ? kSeconds : kPercentage;
    // The delta is subtracted: from 30, a delta of -1 gives 31 and one of 1 gives 29. The signed
    // type matters at the low end, where 0 - 1 is -1 and is clamped, while an unsigned value would
    // wrap round.
    long value = static_cast<long>(GetDlgItemInt(edit, nullptr, FALSE)) - delta;
    if (spin == kSecondsSpin)
        value = std::clamp<long>(value, kMinSeconds, kMaxSeconds);
    else
        value = std::clamp<long>(value, 0, 100);
    SetDlgItemInt(edit, static_cast<UINT>(value), FALSE);
    m_bChanged = true;
}

BOOL CQuizWizardSettingsTabPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (lParam && code == BN_CLICKED) {
        ApplyDependencies();
        m_bChanged = true;
    } else if (code == EN_CHANGE && (id == kSeconds || id == kPercentage)) {
        // Typing 150 becomes 100 at once. Writing the edit sends EN_CHANGE again, but 100 passes
        // the test, so it ends there. The seconds are left alone while typing and limited in
        // StoreValues.
        if (id == kPercentage && GetDlgItemInt(kPercentage, nullptr, FALSE) > 100)
            SetDlgItemInt(kPercentage, 100, FALSE);
        m_bChanged = true;
    } else if (code == CBN_SELCHANGE && id == kMarkers) {
        m_bChanged = true;
    }
    return CQuizWizardPage::OnCommand(wParam, lParam);
}

BOOL CQuizWizardSettingsTabPageDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = static_cast<int>(header->idFrom);
    if (header->code == UDN_DELTAPOS && (id == kSecondsSpin || id == kPercentageSpin)) {
        // The page steps the edit itself; the control keeps no position.
        Step(id, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        *pResult = 1;
        return TRUE;
    }
    return CQuizWizardPage::OnNotify(wParam, lParam, pResult);
}

void CQuizWizardSettingsTabPageDlg::StoreValues()
{
    // Without its controls the page keeps the values it was given.
    if (!::IsWindow(::GetDlgItem(m_hWnd, kGoBack)))
        return;
    // The order counts: the feedback flag uses the go-back value just read, and the next line uses
    // the feedback flag.
    m_bAllowGoBack = IsChecked(kGoBack);
    m_bInform = IsChecked(kInform) && !m_bAllowGoBack;
    m_bShowCorrectAnswer = IsChecked(kShowCorrect) && m_bInform;
    m_bUseMaxTime = IsChecked(kUseTime);
    // A typed limit outside the range the up-down offers is taken to its
    // nearest end: 0 would end the quiz at once.
    const unsigned long seconds = LeadingNumber(ControlText(m_hWnd, kSeconds));
    m_iMaxTimeSeconds = static_cast<int>(std::clamp<unsigned long>(seconds, kMinSeconds, kMaxSeconds));
    // Above 100 the value becomes 100, and an empty field gives 0.
    m_iMinPercentageToPass
        = static_cast<int>(std::min<unsigned long>(LeadingNumber(ControlText(m_hWnd, kPercentage)), 100));
    m_bGotoMarkerOnFail = IsChecked(kGotoMarker);
    m_bShowScoreCard = IsChecked(kScoreCard);
    m_bShowPassMessage = IsChecked(kPassMessage);
    m_bShowFailMessage = IsChecked(kFailMessage);
    m_bShowPercentage = IsChecked(kPercentageScore);
    CString marker = ComboSelectedText(m_hWnd, kMarkers);
    CString start, end;
    start.LoadString(244);
    end.LoadString(245);
    // The test for an empty text keeps "nothing selected" from matching a resource text that
    // failed to load.
    if (!marker.IsEmpty() && marker == start)
        marker = kBeginMarkerName;
    else if (!marker.IsEmpty() && marker == end)
        marker = kEndMarkerName;
    m_markerName = marker;
}

// ---------------------------------------------------------------------------
// Reporting

BOOL CQuizWizardReportingTabPageDlg::OnInitDialog()
{
    CQuizWizardPage::OnInitDialog();
    ColourLabels(m_labels, { 2109, 2312, 2243, 2244, 2315 });
    SetCheck(kCumulative, m_bCumulative);
    SetCheck(kEmail, m_bEmailButton);
    SetCheck(kPrint, m_bPrintButton);
    SetDlgItemText(kAddress, m_emailAddress);
    SetDlgItemText(kSubject, m_emailSubject);
    ApplyDependencies();
    m_bChanged = false;
    return TRUE;
}

// The address and subject need both the cumulative score and the e-mail button. Ticks stay as they
// are when disabled, so turning the cumulative score on again brings back the earlier choice.
void CQuizWizardReportingTabPageDlg::ApplyDependencies()
{
    const bool cumulative = IsChecked(kCumulative);
    Enable({ kEmail, 2312, kPrint, 2315 }, cumulative);
    Enable({ kAddress, 2243, kSubject, 2244 }, cumulative && IsChecked(kEmail));
}

BOOL CQuizWizardReportingTabPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int code = HIWORD(wParam);
    // A click on any button may change what is available; typing in an edit only marks the page as
    // changed.
    if (lParam && code == BN_CLICKED) {
        ApplyDependencies();
        m_bChanged = true;
    } else if (code == EN_CHANGE) {
        m_bChanged = true;
    }
    return CQuizWizardPage::OnCommand(wParam, lParam);
}

void CQuizWizardReportingTabPageDlg::StoreValues()
{
    if (!::IsWindow(::GetDlgItem(m_hWnd, kCumulative)))
        return;
    // Ticks and texts are stored as they stand even when their controls are disabled, so the
    // e-mail and print flags can be set while m_bCumulative is not.
    m_bCumulative = IsChecked(kCumulative);
    m_bEmailButton = IsChecked(kEmail);
    m_bPrintButton = IsChecked(kPrint);
    m_emailAddress = ControlText(m_hWnd, kAddress);
    m_emailSubject = ControlText(m_hWnd, kSubject);
}

bool CQuizWizardReportingTabPageDlg::Validate()
{
    // The address and subject are required only when the e-mail button can appear; otherwise
    // whatever they hold passes.
    if (!IsChecked(kCumulative) || !IsChecked(kEmail))
        return true;
    // Blanks alone count as missing. The trimming serves this test only, as StoreValues keeps the
    // text as typed.
    if (!Trimmed(ControlText(m_hWnd, kAddress)).IsEmpty() && !Trimmed(ControlText(m_hWnd, kSubject)).IsEmpty())
        return true;
    ShowMessage(IDS_QUIZ_EMAIL_MISSING, MB_ICONERROR);
    return false;
}

// ---------------------------------------------------------------------------
// Messages

const std::array<QuizMessageField, kQuizMessageCount> kQuizMessageFields { {
    { 1337, IDS_QUIZ_BACK, "back_text" },
    { 1336, IDS_QUIZ_NEXT, "next_text" },
    { 1326, IDS_QUIZ_ANSWER_IS_CORRECT, "the_answer_is_correct_text" },
    { 1325, IDS_QUIZ_ANSWER_IS_WRONG, "the_answer_is_wrong_text" },
    { 1338, IDS_QUIZ_CORRECT_ANSWER_IS, "the_correct_answer_is_text" },
    { 1328, IDS_QUIZ_YOUR_SCORE_IS, "your_score_is_text" },
    { 1349, IDS_QUIZ_PASSED, "you_passed_this_quiz_text" },
    { 1351, IDS_QUIZ_FAILED, "you_failed_this_quiz_text" },
    { 1330, IDS_QUIZ_CUMULATIVE_SCORE, "commulative_score_text" },
    { 1331, IDS_QUIZ_EMAIL_RESULT, "email_result_text" },
    { 1332, IDS_QUIZ_PRINT_RESULT, "print_result_text" },
    { 1333, IDS_QUIZ_ANSWER, "answer_text" },
    { 1334, IDS_QUIZ_SELECTED, "selected_text" },
    { 1335, IDS_QUIZ_NON_SELECTED, "non_selected_result_text" },
} };

CString CQuizWizardTranslationsTabPageDlg::DefaultLabel(int i)
{
    // The framework's search: the language module first, then the program.
    CString text;
    // The index is a position in kQuizMessageFields and goes unchecked. m_texts and kWriteOrder
    // use the same numbering, so reordering the table means changing both users as well.
    text.LoadString(kQuizMessageFields[static_cast<std::size_t>(i)].defaultString);
    return text;
}

BOOL CQuizWizardTranslationsTabPageDlg::OnInitDialog()
{
    CQuizWizardPage::OnInitDialog();
    ColourLabels(m_labels, { 2337, 2336, 2326, 2325, 2338, 2328, 2349, 2351, 2330, 2331, 2332, 2333, 2334, 2335 });
    CWinApp* app = AfxGetApp();
    const int usedLast = app ? app->GetProfileInt(kSection, kUsedLastValue, 0) : 0;
    // Texts the quiz already has are kept. The empty ones take the defaults, or the remembered
    // texts when the last confirmed wizard had customised any.
    FillTexts(usedLast == 0, false);
    bool anyDefault = false;
    for (int i = 0; i < kQuizMessageCount; ++i)
        anyDefault = anyDefault || !DefaultLabel(i).IsEmpty();
    Enable({ kUseLast }, anyDefault);
    m_bChanged = false;
    return TRUE;
}

// For each field the quiz's own text comes first unless replaceAll is set, then the remembered
// text unless defaultsOnly is set, then the default. A quiz text "Go on" therefore stays with
// (false, false) but gives way to the remembered text with (false, true). Only the edits change
// here; m_texts waits for StoreValues.
void CQuizWizardTranslationsTabPageDlg::FillTexts(bool defaultsOnly, bool replaceAll)
{
    CWinApp* app = AfxGetApp();
    // Setting an edit's text can send EN_CHANGE; the flag keeps OnCommand from taking that for
    // typing by the user.
    m_bFilling = true;
    for (int i = 0; i < kQuizMessageCount; ++i) {
        const auto& field = kQuizMessageFields[static_cast<std::size_t>(i)];
        CString shown;
        if (!replaceAll && !m_texts[static_cast<std::size_t>(i)].IsEmpty()) {
            shown = m_texts[static_cast<std::size_t>(i)];
        } else {
            shown = DefaultLabel(i);
            if (!defaultsOnly && app) {
                const CString stored = app->GetProfileString(kSection, field.registryValue, shown);
                // An empty remembered value is passed over, so the default stays.
                if (!stored.IsEmpty())
                    shown = stored;
            }
        }
        SetDlgItemText(field.edit, shown);
    }
    m_bFilling = false;
}

void CQuizWizardTranslationsTabPageDlg::ResetAll()
{
    // No is the default button, so pressing Enter by habit does not discard the texts.
    if (ShowMessage(IDS_QUIZ_RESET_MESSAGES, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    FillTexts(true, true);
    // Set by hand, because m_bFilling held back the change notifications during the fill.
    m_bChanged = true;
}

void CQuizWizardTranslationsTabPageDlg::UseLast()
{
    // Takes the remembered texts over everything in the edits, without asking; a field with none
    // remembered goes back to its default.
    FillTexts(false, true);
    m_bChanged = true;
}

BOOL CQuizWizardTranslationsTabPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (lParam && code == BN_CLICKED && id == kReset) {
        ResetAll();
        return TRUE;
    }
    if (lParam && code == BN_CLICKED && id == kUseLast) {
        UseLast();
        return TRUE;
    }
    if (code == EN_CHANGE && !m_bFilling)
        m_bChanged = true;
    return CQuizWizardPage::OnCommand(wParam, lParam);
}

// Each label needs some visible text; blanks alone fail. The same message serves all fields, and
// the check stops at the first one.
bool CQuizWizardTranslationsTabPageDlg::Validate()
{
    for (const auto& field : kQuizMessageFields) {
        if (Trimmed(ControlText(m_hWnd, field.edit)).IsEmpty()) {
            ShowMessage(IDS_QUIZ_LABEL_MISSING, MB_ICONERROR);
            return false;
        }
    }
    return true;
}

void CQuizWizardTranslationsTabPageDlg::StoreValues()
{
    // The first edit stands for the whole page: without it the texts set earlier are kept.
    if (!::IsWindow(::GetDlgItem(m_hWnd, kQuizMessageFields[0].edit)))
        return;
    for (int i = 0; i < kQuizMessageCount; ++i)
        m_texts[static_cast<std::size_t>(i)]
            = ControlText(m_hWnd, kQuizMessageFields[static_cast<std::size_t>(i)].edit);
}

void CQuizWizardTranslationsTabPageDlg::RememberTexts()
{
    // The comparison below works on m_texts, so the edits are read first.
    StoreValues();
    // Written in this order; a text at its default writes nothing, so an
    // earlier customised value of it stays.
    static constexpr int kWriteOrder[kQuizMessageCount] = { 0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    bool customised = false;
    for (int i : kWriteOrder) {
        const CString& text = m_texts[static_cast<std::size_t>(i)];
        if (text == DefaultLabel(i))
            continue;
        app->WriteProfileString(kSection, kQuizMessageFields[static_cast<std::size_t>(i)].registryValue, text);
        customised = true;
    }
    // Decides what the next wizard starts with. If only one label differs, that one is written and
    // the flag is 1; if all are at their defaults the flag is 0, and values remembered earlier are
    // still there for UseLast.
    app->WriteProfileInt(kSection, kUsedLastValue, customised ? 1 : 0);
}
