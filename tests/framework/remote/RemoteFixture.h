/*
 * Builds a complete hub with the remote managers on top of fakes that record requests and SDK
 * calls, for tests to derive from. A test first sets the configuration, stored values and static
 * settings, then calls AddHub, and then steps time with Frames. Each frame delivers pending
 * answers from the fakes before the scene runs, so components see them in the same frame. Requests
 * and calls pile up in the fakes, where tests read them.
 */
#pragma once

#include "engine/platform/AdvertisingId.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Platform.h"
#include "engine/sdk/RecordingSdks.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/ABTestingManager.h"
#include "framework/remote/AdjustManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "framework/remote/FBManager.h"
#include "framework/remote/MmpManager.h"
#include "framework/remote/RequestManager.h"
#include "framework/remote/TenjinManager.h"
#include "support/GameFixture.h"

#include <memory>

namespace TestSupport {

/// A hub with the remote services under it, on fake platform services: an in-process HTTP client that a test
/// answers, a scripted advertising identifier, fixed device facts, and the recording SDKs. Frame() polls the
/// platform the way the application does, then runs one frame.
class RemoteFixture : public GameFixture {
public:
    // Quitting here lets the managers do their closing work while the fakes are still alive; these
    // are members of this class and are destroyed before the scene in the base class.
    ~RemoteFixture() override { scene.Quit(); }
    RemoteFixture() {
        // These settings are static and outlive a single test, so each is handed to Keep before
        // anything overwrites it. Tests may then assign them freely; a static added to this list
        // has to come before the assignments too.
        process.Keep(Korvel::Tessel::RequestManager::URL_PROD);
        process.Keep(Korvel::Tessel::RequestManager::URL_DEV);
        process.Keep(Korvel::Tessel::RequestManager::DEV_MODE);
        process.Keep(Korvel::Tessel::AnalyticsManager::SHOW_DEBUG);
        process.Keep(Korvel::Tessel::ABTestingManager::DEV_BUILD);
        process.Keep(Korvel::Tessel::TenjinManager::API_KEY);
        Korvel::Tessel::RequestManager::URL_PROD = "http://service.test/v";
        Korvel::Tessel::RequestManager::URL_DEV = "http://dev.test/v";
        sdks.Install();
    }

    /// Builds the hub on `config` with every remote service under it; the attribution wrappers start inactive.
    Korvel::Tessel::ZOManager* AddHub() {
        using namespace Korvel::Tessel;
        Engine::SceneObject* o = scene.CreateObject("Hub");
        // The hub stays inactive until its configuration and all children are in place, so no
        // manager wakes up in a half-built tree. Values read on waking must therefore be in the
        // configuration before this call.
        o->SetActive(false);
        hub = o->AddComponent<ZOManager>();
        hub->zoConfig = config;
        scene.CreateObject("Settings", o)->AddComponent<ZODataManager>();
        requests = scene.CreateObject("Requests", o)->AddComponent<RequestManager>();
        ab = scene.CreateObject("AB", o)->AddComponent<ABTestingManager>();
        analytics = scene.CreateObject("Analytics", o)->AddComponent<AnalyticsManager>();
        fb = scene.CreateObject("Social", o)->AddComponent<FBManager>();
        Engine::SceneObject* mmpObject = scene.CreateObject("Mmp", o);
        mmpObject->SetActive(false);
        mmp = mmpObject->AddComponent<MmpManager>();
        Engine::SceneObject* adjustObject = scene.CreateObject("Adjust", mmpObject);
        adjustObject->SetActive(false);
        adjust = adjustObject->AddComponent<AdjustManager>();
        Engine::SceneObject* tenjinObject = scene.CreateObject("Tenjin", mmpObject);
        // Follows a flag that is true by default; a test that wants this wrapper off has to clear
        // it before the call.
        tenjinObject->SetActive(tenjinActive);
        tenjin = tenjinObject->AddComponent<TenjinManager>();
        // The manager gets both references while it is still inactive, ahead of any start-up code
        // that could use them.
        mmp->adjustManager.Reset(adjust);
        mmp->tenjinManager.Reset(tenjin);
        mmpObject->SetActive(true);
        o->SetActive(true);
        return hub;
    }

    void Frame() {
        advertising.Poll();
        http.Poll();
        sdks.Poll();
        scene.Frame(frameTime);
    }
    // Repeated here so that the loop runs this class's Frame, which polls the fakes, and not the
    // one of the base class.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    /// The bodies of the requests sent, in order.
    std::vector<Engine::HttpRequest> Sent() const {
        // Copies the requests, so the result stays valid when a test clears the client's list.
        std::vector<Engine::HttpRequest> out;
        for (const auto& [id, r] : http.sent)
            out.push_back(r);
        return out;
    }

    std::shared_ptr<Korvel::Tessel::ZOConfig> config = std::make_shared<Korvel::Tessel::ZOConfig>();
    bool tenjinActive = true;
    Engine::FakeHttpClient http;
    Engine::FakeAdvertisingId advertising;
    Engine::FakeDeviceInfo device;
    Engine::AppIdentity app{"com.example.test", "1.2.0", "Test"};
    Engine::RecordingSdks sdks;
    // The registrations follow the fakes they point to, so they are destroyed before them. Keep
    // that order when adding a service.
    Engine::ScopedService<Engine::HttpClient> httpService{&http};
    Engine::ScopedService<Engine::AdvertisingIdProvider> advertisingService{&advertising};
    Engine::ScopedService<Engine::DeviceInfo> deviceService{&device};
    Engine::ScopedService<Engine::AppIdentity> appService{&app};

    // Null until AddHub has run. The components belong to the scene, and these pointers only refer
    // to them.
    Korvel::Tessel::ZOManager* hub = nullptr;
    Korvel::Tessel::RequestManager* requests = nullptr;
    Korvel::Tessel::ABTestingManager* ab = nullptr;
    Korvel::Tessel::AnalyticsManager* analytics = nullptr;
    Korvel::Tessel::FBManager* fb = nullptr;
    Korvel::Tessel::MmpManager* mmp = nullptr;
    Korvel::Tessel::AdjustManager* adjust = nullptr;
    Korvel::Tessel::TenjinManager* tenjin = nullptr;
};

} // namespace TestSupport
