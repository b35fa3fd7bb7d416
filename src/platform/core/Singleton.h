#pragma once

#include <new>

// The pattern of the program's process-wide services. A service derives from
// Singleton<Service>, keeps its constructor private and befriends Singleton<Service>:
//
//     class TLAppPrefs : public Singleton<TLAppPrefs> {
//         friend Singleton<TLAppPrefs>;
//     public:
//         static TLAppPrefs &defaultPrefs() { return sharedInstance(); }
//     private:
//         TLAppPrefs();
//     };
//
// The one instance is made on first use (the initialisation of a function-local static is
// serialised by the language), lives at a fixed address and is never freed. No second
// instance can be made, copied or moved.
//
// The services and their accessors: TLAppController::getInstance,
// TLAppTerminationController::defaultController, TLAppPrefs::defaultPrefs,
// TLAboutWindowController::defaultController, TLResourceHelper::getInstance,
// TLPreloadedObjects::getInstance, TLSheetHelper::getInstance, BHProblemHelper::getInstance,
// TLEditRecordController::defaultController, TLAutofillManager::defaultManager.
template <typename T>
class Singleton
{
public:
    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;
    Singleton(Singleton &&) = delete;
    Singleton &operator=(Singleton &&) = delete;

    // Destroys the one instance and makes it anew at the same address, so that references
    // to it stay valid: a test case starts from the state a fresh run finds. Whatever the
    // instance owned goes, and connections to it are dropped. Never while it is in use.
    static void resetSharedInstance()
    {
        T &instance = sharedInstance();
        instance.~T();
        ::new (static_cast<void *>(&instance)) T();
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

    static T &sharedInstance()
    {
        static T *const instance = new T();
        return *instance;
    }
};
