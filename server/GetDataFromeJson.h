#pragma once
// The remote configuration: fetched once per process when the hub starts, every pair copied
// into the PreferenceStore, then applied: placement ids into the ad managers, the update prompt,
// the ads object switched on and the social SDK started.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class GetDataFromeJson : public ah::SceneComponent {
    AH_COMPONENT(GetDataFromeJson)
public:
    /// The document has been fetched and stored in this process.
    static inline bool DataAlredyGet = false;
    /// The update prompt has been shown in this process.
    static inline bool skyedForupdate = false;
    /// The body of the last fetch.
    static inline std::string resultAPI;
    /// Where the document is fetched from (".../v1/admin/public/Tandimo_Game"): a build setting
    /// that the app sets from the settings file.
    static inline std::string ConfigUrl = "http://127.0.0.1:5000/v1/admin/public/Tandimo_Game";

    ah::Ref<ah::Text> UpdateMessage_Text;
    ah::Ref<ah::SceneObject> Update_Panel;
    ah::Ref<ah::SceneObject> Loding_Panel;
    /// The inactive object carrying the ad managers.
    ah::Ref<ah::SceneObject> Adsmanager;

    void OnStarted() override;

    /// Stores one pair as a string and saves the store at once.
    static void SetDataWithoutKey(const std::string& key, const std::string& value);
    /// Reads a configuration document and, when its status is true, stores its pairs in order.
    /// A fault ends the list silently; the pairs before it stay. Returns the status read.
    static bool StoreDocument(std::string_view text);
    /// A version text as a decimal number narrowed to single precision ("1.10" is 1.1); nullopt
    /// for anything else (empty, "1.2.3", "abc").
    static std::optional<float> ReadVersion(std::string_view text);
    /// The update prompt's body: "=> " + part + ".\n" for each comma-separated part.
    static std::string UpdateMessageLines(std::string_view message);

private:
    ah::StepRoutine FetchRoutine();
    void ApplyStoredValues();
};
