#pragma once

#include <QString>

#include <memory>

class Prompts;
class TMainWindowServices;
class TPartsRepository;
struct TRepositoryLoadContext;

// The parts repository for the window's lifetime: made empty in the data
// folder and filled by the start-up step at start-up, its index and folder
// tree written at shut-down.
class TRepositoryHolder {
public:
    explicit TRepositoryHolder(TMainWindowServices& steps);
    ~TRepositoryHolder();
    TRepositoryHolder(const TRepositoryHolder&) = delete;
    TRepositoryHolder& operator=(const TRepositoryHolder&) = delete;

    // The repository in the data folder, made empty, then filled by the
    // services' loading step (a test may put its own in place).
    void load(const QString& appDataPath);
    // The program's own loading: its parts unpacked into the data folder,
    // then every part file and the folder tree read. Nothing here keeps the
    // program from starting: what cannot be read or written is reported, and
    // the parts that can be are there.
    void loadOwnParts(const QString& appDataPath, Prompts& prompts, const TRepositoryLoadContext& context);
    // Each may throw; shut-down reports it and goes on.
    void saveIndex() const;
    void saveTree() const;

    TPartsRepository& parts() { return *FRepository; }

private:
    TMainWindowServices& FSteps;
    std::unique_ptr<TPartsRepository> FRepository;  // null until start-up made it
};
