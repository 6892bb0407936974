/*
 * Helpers that let a test answer a real Qt modal window. A polling timer waits for the window to
 * show and hands it to an action. Two functions find or list its visible push buttons by text,
 * with mnemonic ampersands removed.
 */
#include "modal_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

void WhenModalShows(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before act, which may run events, so the action cannot fire twice. deleteLater
        // is used because this lambda belongs to the timer's connection.
        timer->stop();
        timer->deleteLater();
        act(modal);
        // A window the action could not close would hold the test for ever.
        if (modal->isVisible()) {
            ADD_FAILURE() << "the modal window was left open";
            // Only a QDialog can be rejected here; any other modal widget stays open.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }
    });
    timer->start();
}

bool ClickModalButton(QWidget* modal, const std::wstring& text) {
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().remove(QLatin1Char('&')).toStdWString() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

std::wstring ButtonTexts(QWidget* modal) {
    std::wstring texts;
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        if (!texts.empty()) texts += L"|";
        texts += button->text().remove(QLatin1Char('&')).toStdWString();
    }
    return texts;
}
