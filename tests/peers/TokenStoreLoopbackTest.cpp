// The token store as the application wires it: the settings JSON file and the 0600 secrets file of
// the settings service in a temp folder, a sign-in against the double with the request log on.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "LoopbackFixture.h"
#include "core/Log.h"
#include "io/Settings.h"
#include "peers/backend/BackendStore.h"

using namespace API::Client;
using namespace API::Contracts;

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TokenStoreLoopbackTest : public PeersTest::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        std::filesystem::create_directories(folder / "config");
        settings.emplace(folder / "config/settings.json");
        secrets.emplace(folder / "config/secrets.json");
        PersistenceHandlers::SetStoredSettings(&*settings);
        PersistenceHandlers::SetSecrets(&*secrets);
        APIClient::SetLogger(std::make_shared<EngineClientLogger>());
    }
    void TearDown() override {
        APIClient::SetLogger(nullptr);
        LoopbackFixture::TearDown();
        PersistenceHandlers::SetSecrets(nullptr);
        PersistenceHandlers::SetStoredSettings(nullptr);
    }
    // A provider as a later run of the program makes it: the secrets file read afresh.
    std::optional<JwtTokens> StoredTokens(APIEnvironment environment) {
        Io::SecretStore reread(folder / "config/secrets.json");
        ClientAPIConfigProvider provider(App::Zorva, environment, std::make_shared<StoredSettingsPersistenceHandler>(reread));
        if (!provider.isAuthenticated()) return std::nullopt;
        return Tokens(provider);
    }
    static JwtTokens Tokens(ClientAPIConfigProvider& provider) {
        JwtTokens t;
        t.userId = provider.userId().value_or(0);
        t.accessToken.token = provider.authToken().value_or("");
        t.refreshToken.token = provider.refreshToken().value_or("");
        return t;
    }

    Core::LogCapture log;
    std::optional<Io::JsonSettingsStore> settings;
    std::optional<Io::SecretStore> secrets;
};

}  // namespace

TEST_F(TokenStoreLoopbackTest, TokensLiveOnlyInTheSecretsFilePerEnvironment) {
    MakeFacade(APIEnvironment::Local, nullptr);
    ASSERT_TRUE(Await(service->Register("dana@example.com", "dana", "it's \"pw-dana\"")).IsSuccess());
    const JwtTokens first = Tokens(api->apiConfigProvider());
    // A refresh replaces the stored pair as well.
    server.Store().ExpireAccessTokens();
    ASSERT_TRUE(Await(api->Wallet().GetWallet()).IsSuccess());
    ASSERT_EQ(server.Count("POST", "/auth/refresh"), 1u);
    const JwtTokens local = Tokens(api->apiConfigProvider());
    settings->SetString("language", "en");
    settings->Save();

    const auto secretsFile = folder / "config/secrets.json";
    struct stat st {};
    ASSERT_EQ(::stat(secretsFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Read back through the store rather than searched as text, so an encrypted entry would pass too.
    EXPECT_TRUE(Io::SecretStore(secretsFile).HasKey("auth_token_local"));
    EXPECT_FALSE(Io::SecretStore(secretsFile).HasKey("auth_token_staging"));

    const std::string settingsText = ReadText(folder / "config/settings.json");
    EXPECT_NE(settingsText.find("language"), std::string::npos);  // the file is really written
    EXPECT_EQ(settingsText.find("auth_token"), std::string::npos);
    EXPECT_EQ(settingsText.find(local.accessToken.token), std::string::npos);
    EXPECT_EQ(settingsText.find(local.refreshToken.token), std::string::npos);

    // Another environment keeps its own pair; signing in there leaves the first one as it was.
    auto stored = StoredTokens(APIEnvironment::Local);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken.token, local.accessToken.token);
    EXPECT_EQ(stored->userId, local.userId);
    EXPECT_FALSE(StoredTokens(APIEnvironment::Staging));
    MakeFacade(APIEnvironment::Staging, nullptr);
    EXPECT_FALSE(service->IsSignedIn());
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    const JwtTokens staging = Tokens(api->apiConfigProvider());
    EXPECT_NE(staging.userId, local.userId);
    EXPECT_NE(staging.accessToken.token, local.accessToken.token);
    EXPECT_EQ(StoredTokens(APIEnvironment::Local)->accessToken.token, local.accessToken.token);
    EXPECT_EQ(StoredTokens(APIEnvironment::Staging)->accessToken.token, staging.accessToken.token);
    EXPECT_EQ(::stat(secretsFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // still private after being rewritten

    // Signing out of one environment deletes its entry alone.
    service->LogOut();
    EXPECT_FALSE(StoredTokens(APIEnvironment::Staging));
    EXPECT_EQ(StoredTokens(APIEnvironment::Local)->refreshToken.token, local.refreshToken.token);
    MakeFacade(APIEnvironment::Local, nullptr);
    EXPECT_TRUE(service->IsSignedIn());

    // The request log was on throughout and saw every request, but no token and no password.
    EXPECT_TRUE(log.Contains("/auth/register-email"));
    EXPECT_TRUE(log.Contains("/auth/refresh"));
    for (const auto& line : log.Lines()) {
        for (const auto* secret : {&first.accessToken.token, &first.refreshToken.token, &local.accessToken.token,
                                   &local.refreshToken.token, &staging.accessToken.token, &staging.refreshToken.token})
            EXPECT_EQ(line.text.find(*secret), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("pw-dana"), std::string::npos) << line.text;
    }
    EXPECT_EQ(ReadText(folder / "config/settings.json").find("auth_token"), std::string::npos);
}
