// What several quiz tests share: a language module as the resource module
// for a scope, and the questions page's minimum for the wizard's OK.
#pragma once

#include "recorder/quiz/QuizWizardDlg.h"

#include <afxwin.h>

// The module loaded from path is the resource module while this lives.
class ScopedLanguageModule {
public:
    explicit ScopedLanguageModule(const char* path)
        : m_module(::LoadLibraryA(path))
    {
        if (m_module)
            AfxSetResourceHandle(m_module);
    }
    ~ScopedLanguageModule()
    {
        if (!m_module)
            return;
        AfxSetResourceHandle(nullptr);
        ::FreeLibrary(m_module);
    }
    ScopedLanguageModule(const ScopedLanguageModule&) = delete;
    ScopedLanguageModule& operator=(const ScopedLanguageModule&) = delete;
    bool Loaded() const { return m_module != nullptr; }

private:
    HMODULE m_module;
};

// One question with two answers, the second correct, and a title: what the
// questions page's check asks at least.
inline void MeetQuestionsMinimum(CQuizWizardDlg& wizard)
{
    auto& page = wizard.m_questionsPage;
    page.AddQuestion();
    page.AddAnswer();
    page.AddAnswer();
    page.m_answers[0][1].correct = 1;
    page.m_answerList.SetItem(1, 0, LVIF_IMAGE, nullptr, 1, 0, 0, 0);
    page.m_iCurrentAnswer = -1;
    page.SetDlgItemText(CQuizWizardQuestionsTabPageDlg::kTitle, "Quiz");
}
