// Where the user's own enzymes and sets are kept between sessions: one text
// (SaveEnzymeSettings' form) under one settings key.
#pragma once

#include <QString>

#include "restriction/EnzymeSets.h"

class QWidget;

class EnzymeSettingsStore {
public:
    virtual ~EnzymeSettingsStore() = default;
    [[nodiscard]] virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // The set shown and the enzymes ticked when the chooser was last
    // accepted (EnzymeChooser::ChoiceText); a store may keep none.
    [[nodiscard]] virtual QString LastChoice() const { return {}; }
    virtual void SetLastChoice(const QString&) {}

    // Set once the problems of this store's text were shown, so a damaged
    // text is reported once, not at every opening of the chooser.
    bool problemsShown = false;
};

// The application's QSettings, or with a path the settings file there (INI).
class QSettingsEnzymeStore final : public EnzymeSettingsStore {
public:
    explicit QSettingsEnzymeStore(QString path = {}) : path_(std::move(path)) {}
    [[nodiscard]] QString Text() const override;
    void SetText(const QString& text) override;
    [[nodiscard]] QString LastChoice() const override;
    void SetLastChoice(const QString& text) override;

private:
    QString path_;
};

// The store the windows use; InstallEnzymeStore(nullptr) returns to the
// application's settings.
EnzymeSettingsStore& AppEnzymeStore();
void InstallEnzymeStore(EnzymeSettingsStore* store);

// The user's enzymes and sets. Lines that cannot be read stay in `unread`
// (and so in the store at the next save); one message lists them.
basepad::EnzymeSettings LoadUserEnzymes(QWidget* parent, EnzymeSettingsStore& store = AppEnzymeStore());
void SaveUserEnzymes(const basepad::EnzymeSettings& settings, EnzymeSettingsStore& store = AppEnzymeStore());
