// A sequence being edited: its text, kind, topology and description, and the
// undo history of its edits. Views (editors, maps) listen to it; every change
// of the text goes through Replace, so one listener call per edit tells them
// what moved. Offsets are 0-based byte offsets into the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/Features.h"
#include "documents/GenBank.h"
#include "documents/SequenceText.h"

namespace basepad {

// [offset, offset + removed) of the old text became `inserted` bytes.
struct TextEdit {
    std::int64_t offset = 0;
    std::int64_t removed = 0;
    std::int64_t inserted = 0;
    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// Where a view's selection stood before and after an edit. The document only
// keeps it with the history step and hands it back on undo and redo.
struct ViewMarks {
    std::int64_t anchor = 0;
    std::int64_t caret = 0;
    bool rowEnd = false;
};

// What a view says about an edit it makes.
struct EditContext {
    const void* view = nullptr;  // the view making it (listeners compare it with themselves)
    ViewMarks before;
    ViewMarks after;
    // A typed character: joins the previous step while the typing run lasts
    // (see BreakTypingRun) and the text goes on where the last one ended.
    bool typing = false;
};

enum class EditCause { Edit, Undo, Redo };

struct EditEvent {
    TextEdit edit;  // as it happened to the text (an undo reports the reverse edit)
    EditCause cause = EditCause::Edit;
    // The view that made the edit (also for its undo and redo, whoever asks
    // for them); null for edits made without a view. Only ever compared: a
    // view that has gone leaves its steps behind.
    const void* view = nullptr;
    // The selection the step recorded for `view`: after the edit for Edit and
    // Redo, before it for Undo.
    const ViewMarks* marks = nullptr;
};

class DocumentListener {
public:
    virtual ~DocumentListener() = default;
    // Before the text's bytes change in any way (an edit, undo, redo, a
    // reset): a reader of Text() on another thread must let go of it now.
    virtual void TextAboutToChange() {}
    virtual void TextEdited(const EditEvent& /*event*/) {}
    // The whole text was replaced without history (a file loaded).
    virtual void TextReset() {}
    virtual void CircularChanged(bool /*circular*/) {}
    virtual void DescriptionChanged() {}
    virtual void ModifiedChanged(bool /*modified*/) {}
    // The steps to undo or redo may have changed.
    virtual void HistoryChanged() {}
    // Any change of the features: added, replaced or removed ones, a table
    // set, and text edits (which move them), undo and redo included. Told
    // after TextEdited for an edit, and only while there are features (or
    // were, before the change).
    virtual void FeaturesChanged() {}
};

// What a companion keeps of its own state before an edit, to put it back
// exactly when the edit is undone.
class EditMemento {
public:
    virtual ~EditMemento() = default;
    // Counted against the history's byte limit.
    [[nodiscard]] virtual std::size_t Bytes() const = 0;
};

// Data the document owns beside the text that must follow every edit and
// come back exactly on undo (annotations whose ranges an edit cuts or
// removes). Companions are told before the listeners, so a view that hears
// of an edit already sees them moved.
class EditCompanion {
public:
    virtual ~EditCompanion() = default;
    // Before a new edit is applied: what it will change (null: nothing to keep).
    virtual std::unique_ptr<EditMemento> Capture(const TextEdit& edit) = 0;
    // The text changed by a new edit or a redo: follow it.
    virtual void Follow(const TextEdit& edit) = 0;
    // An edit was undone (`reverse` is what happened to the text now): put
    // back the state Capture saw; `memento` is null when Capture kept none.
    virtual void Restore(const TextEdit& reverse, const EditMemento* memento) = 0;
    // The whole text was replaced without history.
    virtual void Reset() {}
};

class SequenceDocument {
public:
    // Undo history depth, and the bytes it may hold: each step keeps only the
    // bytes it replaced, but a whole-text step of a genome (a case change of
    // all of it) keeps a copy of the genome, so the oldest steps go once the
    // history outgrows its bytes. The newest step always stays.
    static constexpr int kUndoSteps = 100;
    static constexpr std::size_t kUndoBytes = std::size_t{64} << 20;

    explicit SequenceDocument(SequenceKind kind = SequenceKind::DNA);
    ~SequenceDocument();
    SequenceDocument(const SequenceDocument&) = delete;
    SequenceDocument& operator=(const SequenceDocument&) = delete;

    [[nodiscard]] SequenceKind Kind() const { return kind_; }
    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] std::int64_t Length() const { return static_cast<std::int64_t>(text_.size()); }

    // The capacity the document wants for a text of `length` bytes: room to
    // type without moving a genome. A text built with it goes in uncopied.
    [[nodiscard]] static std::size_t CapacityFor(std::size_t length) { return length + length / 16 + 4096; }

    // Replaces the whole text without a step; clears the history, the
    // features and the modified state (a file loaded: set its features after).
    void ResetText(std::string text);

    // The one edit: [offset, offset + removed) (clamped to the text) becomes
    // `bytes`, as one undoable step. False (and nothing happens) when nothing
    // would be removed or inserted.
    bool Replace(std::int64_t offset, std::int64_t removed, std::string bytes, const EditContext& context = {});

    // --- history ---------------------------------------------------------
    [[nodiscard]] bool CanUndo() const { return index_ > 0; }
    [[nodiscard]] bool CanRedo() const { return index_ < static_cast<int>(steps_.size()); }
    [[nodiscard]] int StepCount() const { return static_cast<int>(steps_.size()); }
    // The view that made the step gets its recorded selection back; the
    // others move theirs with the text.
    bool Undo();
    bool Redo();
    // Typed characters stop merging into the last step (the caret moved).
    void BreakTypingRun() { ++typingRun_; }
    void SetUndoByteLimit(std::size_t bytes) { undoByteLimit_ = bytes; }
    [[nodiscard]] std::size_t UndoBytes() const;

    // --- modified state: follows the history's clean point, and can be set
    // by the owner (a result window is modified though nothing was undone) --
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModified(bool modified);

    // --- topology and description ------------------------------------------
    // Only DNA can be circular.
    [[nodiscard]] bool IsCircular() const { return circular_; }
    void SetCircular(bool circular);
    [[nodiscard]] const std::string& Description() const { return description_; }
    void SetDescription(std::string description);

    // --- features: they follow every text edit (insertions shift or extend
    // them, deletions trim or remove them) and come back exactly on undo ---
    [[nodiscard]] const FeatureTable& Features() const { return features_; }
    // A loaded table: no step. The history goes with the old table (its steps
    // could not be undone against the new one); the modified state stays.
    void SetFeatures(FeatureTable features);
    // Each an undoable step; an index out of range does nothing.
    void AddFeature(Feature feature);  // appended (file order)
    void ReplaceFeature(std::size_t index, Feature feature);
    void RemoveFeature(std::size_t index);
    // One step for them all, appended in their order (nothing for none).
    void AddFeatures(std::vector<Feature> features);

    // The GenBank record the text was read from, its table left empty (the
    // document's features are the live ones): what a GenBank writer keeps of
    // the header. None for a text that did not come from GenBank.
    [[nodiscard]] const std::optional<GenBankRecord>& GenBankHeader() const { return genBank_; }
    void SetGenBankHeader(std::optional<GenBankRecord> record);

    // --- observers (not owned; remove before they go) ------------------------
    void AddListener(DocumentListener* listener);
    void RemoveListener(DocumentListener* listener);
    void AddCompanion(EditCompanion* companion);
    void RemoveCompanion(EditCompanion* companion);

private:
    struct Step;
    struct FeatureChange;
    class FeatureFollower;

    void SwapBytes(std::int64_t offset, std::int64_t currentLength, std::string& stash);
    void EnsureHeadroom();
    void TrimHistory();
    void UpdateModified();
    template <typename Call>
    void Notify(Call call);
    void PushFeatureStep(std::vector<FeatureChange> changes);
    void ApplyFeatureChanges(const Step& step, bool undo);
    void NotifyFeatures(bool hadFeatures);
    void FinishChange(bool hadFeatures);
    void Replay(Step& step, bool undo);
    void DropRedoSteps();
    void PushStep(std::unique_ptr<Step> step);
    void DropOldestSteps(int drop);

    SequenceKind kind_;
    std::string text_;
    bool circular_ = false;
    std::string description_;
    FeatureTable features_;
    std::optional<GenBankRecord> genBank_;
    std::unique_ptr<FeatureFollower> follower_;

    std::vector<std::unique_ptr<Step>> steps_;
    int index_ = 0;       // steps before it are done
    int cleanIndex_ = 0;  // -1: no step is the saved state
    std::uint64_t typingRun_ = 0;
    std::size_t undoByteLimit_ = kUndoBytes;
    bool forcedModified_ = false;
    bool modified_ = false;

    std::vector<DocumentListener*> listeners_;
    std::vector<EditCompanion*> companions_;
};

}  // namespace basepad
