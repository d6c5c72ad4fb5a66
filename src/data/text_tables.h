/*
 * Pairs record types for the text files with static holder classes that keep the loaded data for
 * the entire program. A record is a struct of texts or lists with an MJ_RECORD line naming its
 * fields, and a holder's Init loads it. Code then reads the fields through Texts(), a getter or
 * the static member itself, and completes format strings with FormatText. Init has to run before
 * any text shows: until then Texts() gives an empty table, the string getters give "" and the
 * static pointers are null.
 */
#pragma once
// The texts the player reads: the lobby table ConstString (file "game/hallstring", synced), the
// table's own texts GameString (built-in "game/gameString", never synced), the match rules, the
// table chat's quick phrases and the tips. Texts are configuration data; the code names them by
// key. Format strings use numbered placeholders ({0}, {1}); FormatText fills them. Inside a text,
// "[rrggbb]" starts a colour and "[-]" ends it. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/io/record.h"

namespace mj {

// The lobby texts, in file order. The table is too long for one field list, so it is mapped in
// two halves that read as one record.
struct ConstChineseHead {
    // Each field of this half is a separate string that starts out empty, so the default record
    // that Texts() returns before a load reads "" throughout. A numbered run is no array: code
    // holding a number has to choose the member itself.
    std::string strLoginTip1, strLoginTip2, strLoginTip3, strLoginTip4, strLoginTip5, strLoginTip6;
    std::string strLoginTip7, strLoginTip8, strLoginTip9, strLoginTip10, strLoginTip11, strLoginTip12;
    std::string strLoginTip13, strLoginTip14, RegTip1, RegTip2, RegTip3, RegTip4, RegTip5, RegTip6, RegTip7;
    std::string RegTip8, RegTip9, RegTip10, RegTip11, RegTip12, RegTip13, RegTip14, RegTip15, RegTip16;
    std::string RegTip17, RegTip18, RegTip19, RegTip20, RegTip21, strDijin, strJin, strJinRu, strRoomEnter;
    std::string strRoomNotEnter, strRoomBuFengDing, strRoomFengDing, strRoomCreateFalse, strRoomEnterFalse;
    std::string strRoomInGameCreateFalse, strRoomInGameEnterFalse, strCongzhiOK, strHuiYuan, strYiShang;
    std::string strJinTian, strMingTian, strYiBaoMing, strWeiBaoMing, strJiZhan, strBiSaiRenShu;
    std::string strJinRuBiSai, strBaoMingBiSai, strJuLiKaiSai, strBaoMingChengGong, strMatchTip1;
    std::string strMatchTip2, strMatchTip3, strMatchTip4, strMatchTip5, strMatchTip6, strMatchTip7;
    std::string strMatchTip8, strMatchTip9, strMatchTip10, strMatchTip11, strMatchTip12, strMatchTip13;
    std::string strMatchTip14, strMatchTip15, strMatchTip16, strMatchTip17, strQuXiaoBaoMingChengGong;
    std::string strGuanJun, strYaJun, strJiJun, strMing, strChatTip1, strChatTip2, strChatTip3, strXiaoShi;
    std::string strFen, strMiao, strTian, strDiBaoTip1, strDiBaoTip2, strDiBaoTip3, strQuanPing;
    // coinNameList, LevelNameList, coinScale and nameList each hold a whole list in one text, its
    // items parted by commas. ConstString::Init splits them, and its getters use the vectors made
    // there, not these strings.
    std::string strChuanKou, strRoonType1, strRoonType2, coinNameList, LevelNameList, coinScale, nameList;
    std::string strAwardType, strAwardTip1, strAwardTip2, strAwardTip3, strAwardTip4, strAwardTip5;
    std::string strAwardTip6, strAwardTip7, strAwardTip8, strAwardTip9, strAwardTip10, strMianFei;
    std::string strAwardTip11, strCheckErr, strMoneyErr, strMoneyTooBig, strNoId, strLingqu;
    std::string strMeirijaingli, strCheckTimeTooShort, strIdErr, strSafeBoxTip1, strSafeBoxTip2;
    std::string strSafeBoxTip3, strSafeBoxTip4, strSafeBoxTip5, strSafeBoxNoCunkuan, strSafeBoxTip6;
    std::string strSafeBoxTip7, strSafeBoxTip8, strSafeBoxTip9, strSafeBoxTip10, strSafeBoxTip11;
    std::string strSafeBoxTip12, strSafeBoxTip13, strSafeBoxTip14, strSafeBoxTip15, strSafeBoxTip16;
    std::string strSafeBoxTip17, strSoundON, strSoundOFF, strMusicON, strMusicOFF, strRoomTip1, strRoomTip2;
    std::string strRoomTip3, strRoomTip4, strRoomTip5, strRoomTip6, strRoomTip7, strRoomTip8, strRoomTip9;
    std::string strRoomTip10, strTipExitApp, strYuan, strXing, strJiaSong, strXunZhang, strInputDesc1;
    std::string strInputDesc2, strInputDesc3, strInputDesc4, strInputDesc5, strInputDesc6, strTrylater;
    std::string strCheckVer, strLoadGame, strLogining, strFirstTips, strEditUser, strGetCoin, strKickLogin;
    // The strBankOper run goes on in ConstChineseTail: 0 to 2 stand here, 3 and 4 open the other
    // half. Through a ConstChinese both parts are reached alike.
    std::string strAskPrize, strBankTips, strBankOper0, strBankOper1, strBankOper2;
};
// This list, not the struct, decides what is mapped: a string added above but left out here still
// compiles and stays empty after a load. As texts are named by key, an unusual spelling such as
// strRoonType1 is part of the data format.
MJ_RECORD(ConstChineseHead, strLoginTip1, strLoginTip2, strLoginTip3, strLoginTip4, strLoginTip5,
          strLoginTip6, strLoginTip7, strLoginTip8, strLoginTip9, strLoginTip10, strLoginTip11, strLoginTip12,
          strLoginTip13, strLoginTip14, RegTip1, RegTip2, RegTip3, RegTip4, RegTip5, RegTip6, RegTip7,
          RegTip8, RegTip9, RegTip10, RegTip11, RegTip12, RegTip13, RegTip14, RegTip15, RegTip16, RegTip17,
          RegTip18, RegTip19, RegTip20, RegTip21, strDijin, strJin, strJinRu, strRoomEnter, strRoomNotEnter,
          strRoomBuFengDing, strRoomFengDing, strRoomCreateFalse, strRoomEnterFalse, strRoomInGameCreateFalse,
          strRoomInGameEnterFalse, strCongzhiOK, strHuiYuan, strYiShang, strJinTian, strMingTian,
          strYiBaoMing, strWeiBaoMing, strJiZhan, strBiSaiRenShu, strJinRuBiSai, strBaoMingBiSai,
          strJuLiKaiSai, strBaoMingChengGong, strMatchTip1, strMatchTip2, strMatchTip3, strMatchTip4,
          strMatchTip5, strMatchTip6, strMatchTip7, strMatchTip8, strMatchTip9, strMatchTip10, strMatchTip11,
          strMatchTip12, strMatchTip13, strMatchTip14, strMatchTip15, strMatchTip16, strMatchTip17,
          strQuXiaoBaoMingChengGong, strGuanJun, strYaJun, strJiJun, strMing, strChatTip1, strChatTip2,
          strChatTip3, strXiaoShi, strFen, strMiao, strTian, strDiBaoTip1, strDiBaoTip2, strDiBaoTip3,
          strQuanPing, strChuanKou, strRoonType1, strRoonType2, coinNameList, LevelNameList, coinScale,
          nameList, strAwardType, strAwardTip1, strAwardTip2, strAwardTip3, strAwardTip4, strAwardTip5,
          strAwardTip6, strAwardTip7, strAwardTip8, strAwardTip9, strAwardTip10, strMianFei, strAwardTip11,
          strCheckErr, strMoneyErr, strMoneyTooBig, strNoId, strLingqu, strMeirijaingli, strCheckTimeTooShort,
          strIdErr, strSafeBoxTip1, strSafeBoxTip2, strSafeBoxTip3, strSafeBoxTip4, strSafeBoxTip5,
          strSafeBoxNoCunkuan, strSafeBoxTip6, strSafeBoxTip7, strSafeBoxTip8, strSafeBoxTip9,
          strSafeBoxTip10, strSafeBoxTip11, strSafeBoxTip12, strSafeBoxTip13, strSafeBoxTip14,
          strSafeBoxTip15, strSafeBoxTip16, strSafeBoxTip17, strSoundON, strSoundOFF, strMusicON, strMusicOFF,
          strRoomTip1, strRoomTip2, strRoomTip3, strRoomTip4, strRoomTip5, strRoomTip6, strRoomTip7,
          strRoomTip8, strRoomTip9, strRoomTip10, strTipExitApp, strYuan, strXing, strJiaSong, strXunZhang,
          strInputDesc1, strInputDesc2, strInputDesc3, strInputDesc4, strInputDesc5, strInputDesc6,
          strTrylater, strCheckVer, strLoadGame, strLogining, strFirstTips, strEditUser, strGetCoin,
          strKickLogin, strAskPrize, strBankTips, strBankOper0, strBankOper1, strBankOper2)

struct ConstChineseTail {
    // Member names must not occur in both halves: ConstChinese inherits the two, and a name found
    // in both bases would be ambiguous wherever it is used.
    std::string strBankOper3, strBankOper4, strTigerTips, strBaoFangTip1, strBaoFangTip2, strBaoFangTip3;
    std::string strMsgFormat0, strMsgFormat1, strMsgFormat2, strMsgFormat3, strCoinRank, strVipRank;
    std::string strMenRank, strCharmRank, strLbsActivity, strLbsPushCost, strLbsQiPaiShi, strLbsNoPhone;
    std::string strLbsPlayUser, strMi, strLbsSendMsg, strLbsDistance, strDianhua, strLbsFaBuShiJian;
    std::string strLbsSearch, strLbsGpsTip, strLbsDownLoadMap, strLbsCaiShen, strLbsSearchRet;
    std::string strSendGiftMsg, strPaiYouLieBiao, strLiWuLieBiao, strLiuYanLieBiao, strMissConnaction;
    std::string strWait, strChongzhiChenggong, strChongzhiLibao, strDuiHuanchenggong, strPayTitle;
    std::string strPayDesc, strNiYou, strGPSDingWei, strSearchCost, strcaoshenCost, strNoPaiYou, strNan;
    std::string strNv, strOnGame, strOverMap, strYiWanCheng, strRankMingHou, strShuruHDName, strShuruPhone;
    std::string strShuruAddr, strShuruQPSName, strBuZu, strYuYinBtn, strYuYinBtn2, strChuanSong, strNetBad;
    std::string strImgUploading, strDelete, strADD, strHaoyou, strShouLiwu, strRen, strCi, strWeiDaDao;
    std::string strLeiDaMax, strLeiDaUp, strLeiDaUp2, strNoJianJinBi, strLeiDaUp3, strLeiDaUp4;
    std::string strBoFangYuYin, strBoFangYuYin1, strNoLeiDa, strLeiDa, strJi, strNoFriendLeida, strNoNear;
    std::string strMissGps, strGiftFrom, strYuYin, strSendTo, strNoFriend, strZuoTian, strQianTian;
    std::string strMaxLevel, strGetCoin1, strNoDiBao, strLaidoubugou, strLaidoutips_3, strPay1, strPay2;
    std::string strJiangLi, strRenWuJinDu, strYouXiaoQi, strYouXiaoQi1, strLoginPrz, strLoginPrz1;
    std::string strLoadingGame, strmenkan, strNiHaiYou, strGetDiBao, strGetDiBaoOver, strMissRestart;
    std::string strRestart, strMissNet, strFenPeiDuiShou, strFenPeiDuiShou1, strJixutips, strHuanzuotips;
    std::string strRebegintips, strTaskSay, strShuRuBaoFang, strNoLeave, strNoYuYinSheBei, strKaiShi;
    std::string strwaitque, strBiSaiRank, strBiSaiOver, strDescChaju, strBSKInfo, strBaoMingInfo;
    // Numbered runs do not start alike everywhere. Here the plain name strCanSai comes first and
    // strCanSai1 second, while strCTip0 opens its run at zero and strBaoFangTip1 at one.
    std::string strBaoMingInfo1, strCanSai, strCanSai1, strCanSai2, strCanSai3, strCanSai4, strCanSai5;
    std::string strCanSai6, strCanSai7, strCanSai8, strBiSaiTips, strBiSaiTips1, strBiSaiTips2;
    std::string strBiSaiTips3, strBiSaiTips4, strBiSaiTips5, strBiSaiTips6, strBiSaiTips7, strBiSaiTips8;
    std::string strBiSaiTips9, strBiSaiTips10, strNoPos, strJinYan, strNoPlayer, strCTip0, strCTip1;
    std::string strCTip2, strBaoFangHao, strjiabeiTip, strjiabeiTip1, strVipChat, strHaveTips, strshouchong;
    std::string strVIPTips, strNewMsg, strcurrDiJin, strcurrDiJin1, gifttips, strLeiDa_Fail, strCarTime;
    std::string strCarDes, strCreateDeskTip, strPayFail, strBagCarUse, strNoOpen, strstep2, strstep3;
    std::string strCaifuIndex, strCaifuIndex1, faq_kefu_qq;
    // RoomName and strWinerTitle are real lists, unlike the comma texts of the first half, so they
    // need no split. Either can be empty, so check an index against size().
    std::vector<std::string> RoomName;
    std::vector<std::string> strWinerTitle;
};
// Here the order departs from the struct: RoomName is mapped between strLoginPrz1 and
// strLoadingGame, strWinerTitle between strDescChaju and strBSKInfo. The struct merely groups the
// two vectors at its end, so do not reorder this list to match it.
MJ_RECORD(ConstChineseTail, strBankOper3, strBankOper4, strTigerTips, strBaoFangTip1, strBaoFangTip2,
          strBaoFangTip3, strMsgFormat0, strMsgFormat1, strMsgFormat2, strMsgFormat3, strCoinRank, strVipRank,
          strMenRank, strCharmRank, strLbsActivity, strLbsPushCost, strLbsQiPaiShi, strLbsNoPhone,
          strLbsPlayUser, strMi, strLbsSendMsg, strLbsDistance, strDianhua, strLbsFaBuShiJian, strLbsSearch,
          strLbsGpsTip, strLbsDownLoadMap, strLbsCaiShen, strLbsSearchRet, strSendGiftMsg, strPaiYouLieBiao,
          strLiWuLieBiao, strLiuYanLieBiao, strMissConnaction, strWait, strChongzhiChenggong,
          strChongzhiLibao, strDuiHuanchenggong, strPayTitle, strPayDesc, strNiYou, strGPSDingWei,
          strSearchCost, strcaoshenCost, strNoPaiYou, strNan, strNv, strOnGame, strOverMap, strYiWanCheng,
          strRankMingHou, strShuruHDName, strShuruPhone, strShuruAddr, strShuruQPSName, strBuZu, strYuYinBtn,
          strYuYinBtn2, strChuanSong, strNetBad, strImgUploading, strDelete, strADD, strHaoyou, strShouLiwu,
          strRen, strCi, strWeiDaDao, strLeiDaMax, strLeiDaUp, strLeiDaUp2, strNoJianJinBi, strLeiDaUp3,
          strLeiDaUp4, strBoFangYuYin, strBoFangYuYin1, strNoLeiDa, strLeiDa, strJi, strNoFriendLeida,
          strNoNear, strMissGps, strGiftFrom, strYuYin, strSendTo, strNoFriend, strZuoTian, strQianTian,
          strMaxLevel, strGetCoin1, strNoDiBao, strLaidoubugou, strLaidoutips_3, strPay1, strPay2, strJiangLi,
          strRenWuJinDu, strYouXiaoQi, strYouXiaoQi1, strLoginPrz, strLoginPrz1, RoomName, strLoadingGame,
          strmenkan, strNiHaiYou, strGetDiBao, strGetDiBaoOver, strMissRestart, strRestart, strMissNet,
          strFenPeiDuiShou, strFenPeiDuiShou1, strJixutips, strHuanzuotips, strRebegintips, strTaskSay,
          strShuRuBaoFang, strNoLeave, strNoYuYinSheBei, strKaiShi, strwaitque, strBiSaiRank, strBiSaiOver,
          strDescChaju, strWinerTitle, strBSKInfo, strBaoMingInfo, strBaoMingInfo1, strCanSai, strCanSai1,
          strCanSai2, strCanSai3, strCanSai4, strCanSai5, strCanSai6, strCanSai7, strCanSai8, strBiSaiTips,
          strBiSaiTips1, strBiSaiTips2, strBiSaiTips3, strBiSaiTips4, strBiSaiTips5, strBiSaiTips6,
          strBiSaiTips7, strBiSaiTips8, strBiSaiTips9, strBiSaiTips10, strNoPos, strJinYan, strNoPlayer,
          strCTip0, strCTip1, strCTip2, strBaoFangHao, strjiabeiTip, strjiabeiTip1, strVipChat, strHaveTips,
          strshouchong, strVIPTips, strNewMsg, strcurrDiJin, strcurrDiJin1, gifttips, strLeiDa_Fail,
          strCarTime, strCarDes, strCreateDeskTip, strPayFail, strBagCarUse, strNoOpen, strstep2, strstep3,
          strCaifuIndex, strCaifuIndex1, faq_kefu_qq)

struct ConstChinese : ConstChineseHead, ConstChineseTail {};
// The pointer only selects the overload by its type and is never read, so a null one will do.
// Written by hand, as ConstChinese has no MJ_RECORD line.
[[maybe_unused]] inline std::string_view MjRecordName(const ConstChinese*) {
    return "ConstChinese";
}
// Presents both halves to one visitor as a single run of fields, head first. This overload passes
// the record on as mutable, so that a visitor can write into it.
template <class V>
void MjRecordFields(ConstChinese& r, V& v) {
    // The cast is what picks the half's own field function; passing r as it stands would call this
    // same template again without end.
    MjRecordFields(static_cast<ConstChineseHead&>(r), v);
    MjRecordFields(static_cast<ConstChineseTail&>(r), v);
}
// The same walk for a record that may only be read; the casts keep const. The halves have to come
// in the same order as above, so that both walks meet the fields alike.
template <class V>
void MjRecordFields(const ConstChinese& r, V& v) {
    MjRecordFields(static_cast<const ConstChineseHead&>(r), v);
    MjRecordFields(static_cast<const ConstChineseTail&>(r), v);
}

// The table's texts: hu names, score labels, suit names, prompts and buttons.
struct CNString {
    std::string Hu_Shuang, Hu_XiaoSanYuan, Hu_DaSanYuan, Hu_SanYuan, Hu_KaWuXing, Hu_Ming, Hu_SiGuiYi;
    std::string Hu_An, Hu_ShouZhuaYi, Hu_GangShangPao, Sf_GangQian, Sf_Piao, Sf_Baopai, Sf_Qian, Sf_BuPiao;
    std::string Sf_LiangDao, Sf_PeiFu, Hu_Baohu, Msg_not, Hu_FengYiSe, Hu_JiangYiSe, Hu_QingYiSe;
    std::string Hu_PengPengHu, Hu_QuanQiuRen, Hu_HaiDiLao, Hu_HaiDiPao, Hu_GangKai, Hu_GangPao, Hu_PiHu;
    std::string Hu_QiangGang, Hu_QiDui, Hu_QuanDaiYao, Hu_JiangDuiZi, Hu_QingDuiZi, Hu_QingQiDui;
    std::string Hu_LongQiDui, Hu_QingLongQiDui, Hu_JiangQiDui, Hu_ShuangLongQiDui, Hu_SanLongQiDui;
    std::string Hu_YaoJiuQiDui, Hu_TianHu, Hu_DiHu, Hu_Long, Hu_Shuanglong, Hu_Sanlong, Hu_Jia, Sf_kaikou;
    std::string Sf_zfgang, Sf_lzgang, Sf_mgang, Sf_agang, Sf_zimo, Sf_ge, Sf_fangcong, Sf_zhuang, Sf_yinhu;
    // Sf_ and sf_ are both in use, and C++ names and XML names alike distinguish case, so copy a
    // name exactly: Sf_fan, yet sf_chajiao.
    std::string Sf_heji, Sf_fan, sf_chajiao, sf_huazhu, sf_dianpao, sf_guafengxiayu, sf_chahuazhu;
    std::string Sf_chumen, Sf_dijin, Sf_cfbl, Sf_sfjs, Sf_djjb, Sf_tong, Sf_tiao, Sf_wan, Que_tong;
    std::string Que_tiao, Que_wan, sf_daigen, sf_gangkai, sf_gangpao, Sf_bei, Tp_paidui, Tp_likai, Tp_wait;
    std::string Sf_pizi, btn_Start, btn_ChangeDesk, btn_QuitDesk, gametip_exitDesk, strLabaIdle;
    std::string Liang_xuanze, Liang_dachu, strZanWeiKaiFang, sf_buting;
};
MJ_RECORD(CNString, Hu_Shuang, Hu_XiaoSanYuan, Hu_DaSanYuan, Hu_SanYuan, Hu_KaWuXing, Hu_Ming, Hu_SiGuiYi,
          Hu_An, Hu_ShouZhuaYi, Hu_GangShangPao, Sf_GangQian, Sf_Piao, Sf_Baopai, Sf_Qian, Sf_BuPiao,
          Sf_LiangDao, Sf_PeiFu, Hu_Baohu, Msg_not, Hu_FengYiSe, Hu_JiangYiSe, Hu_QingYiSe, Hu_PengPengHu,
          Hu_QuanQiuRen, Hu_HaiDiLao, Hu_HaiDiPao, Hu_GangKai, Hu_GangPao, Hu_PiHu, Hu_QiangGang, Hu_QiDui,
          Hu_QuanDaiYao, Hu_JiangDuiZi, Hu_QingDuiZi, Hu_QingQiDui, Hu_LongQiDui, Hu_QingLongQiDui,
          Hu_JiangQiDui, Hu_ShuangLongQiDui, Hu_SanLongQiDui, Hu_YaoJiuQiDui, Hu_TianHu, Hu_DiHu, Hu_Long,
          Hu_Shuanglong, Hu_Sanlong, Hu_Jia, Sf_kaikou, Sf_zfgang, Sf_lzgang, Sf_mgang, Sf_agang, Sf_zimo,
          Sf_ge, Sf_fangcong, Sf_zhuang, Sf_yinhu, Sf_heji, Sf_fan, sf_chajiao, sf_huazhu, sf_dianpao,
          sf_guafengxiayu, sf_chahuazhu, Sf_chumen, Sf_dijin, Sf_cfbl, Sf_sfjs, Sf_djjb, Sf_tong, Sf_tiao,
          Sf_wan, Que_tong, Que_tiao, Que_wan, sf_daigen, sf_gangkai, sf_gangpao, Sf_bei, Tp_paidui, Tp_likai,
          Tp_wait, Sf_pizi, btn_Start, btn_ChangeDesk, btn_QuitDesk, gametip_exitDesk, strLabaIdle,
          Liang_xuanze, Liang_dachu, strZanWeiKaiFang, sf_buting)

struct MatchRuleXml {
    // There is no text for a type 1. ConstString::Init replaces the three together, as one new
    // record, so they are never a mix of two loads.
    std::string matchType2, matchType3, matchType4;
};
MJ_RECORD(MatchRuleXml, matchType2, matchType3, matchType4)

struct phraseXml {
    std::string duanyu;       // the phrase shown and sent
    std::string duanyuSound;  // the suffix of its voice clip
};
MJ_RECORD(phraseXml, duanyu, duanyuSound)

struct phraseTips {
    // The list has the same name as the text inside its entries, so the phrase of entry i is
    // duanyu[i].duanyu.
    std::vector<phraseXml> duanyu;
};
MJ_RECORD(phraseTips, duanyu)

struct Tip {
    std::string tip;
};
MJ_RECORD(Tip, tip)

struct GameTipXml {
    // Serves only as the shape of the file: GameTip::Init moves the list out and drops the record.
    std::vector<Tip> gameTips;
};
MJ_RECORD(GameTipXml, gameTips)

struct GeneralTipXml {
    std::vector<Tip> generalTips;
};
MJ_RECORD(GeneralTipXml, generalTips)

// Splits at every separator; empty items are kept ("a,,b" gives three).
[[nodiscard]] std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator);

// Fills "{0}", "{1}", ... with the arguments in order; a placeholder without an argument, and any
// other brace, is left as it stands.
[[nodiscard]] std::string FormatText(std::string_view format, const std::vector<std::string>& args);
// The ToText overloads each turn one argument into a string for the FormatText template. They have
// to stand above it: for numbers, pointers and std types the template finds only overloads
// declared before it.
[[nodiscard]] inline std::string ToText(const std::string& s) {
    return s;
}
// Copies the viewed characters, so the result outlives the buffer behind s.
[[nodiscard]] inline std::string ToText(std::string_view s) {
    return std::string(s);
}
// Takes literals, which would otherwise fit std::string and std::string_view equally well and not
// compile. s must point to a zero-terminated string and must not be null.
[[nodiscard]] inline std::string ToText(const char* s) {
    return s;
}
// The constraint keeps this overload from taking pointers and enums; an enum has to be cast to its
// number first.
template <class N>
requires std::is_arithmetic_v<N>
[[nodiscard]] std::string ToText(N n) {
    // Narrow types are promoted to int: 'A' gives "65" and true gives "1". Pass a character as a
    // string to show it as itself.
    return std::to_string(n);
}
// Takes arguments of mixed types: FormatText("{0}/{1}", 3, "x") gives "3/x". With no arguments,
// placeholders stay in the text.
template <class... A>
[[nodiscard]] std::string FormatText(std::string_view format, const A&... args) {
    // Passing a vector makes this call the overload above and not this template again: both match
    // exactly, and the non-template wins. The braces keep the arguments in order.
    return FormatText(format, std::vector<std::string>{ToText(args)...});
}
// An integer with a comma between each group of three digits ("1,200,000").
[[nodiscard]] std::string GroupedNumber(std::int64_t n);

// All state is static and shared, so there is no object to create. The vectors are cut from the
// lobby table in the same Init that sets Constring; change them together, or names and texts come
// from different tables.
class ConstString {
  public:
    // The lobby texts; none until the first Init found "game/hallstring".
    static inline std::shared_ptr<const ConstChinese> Constring;
    // An empty item keeps its index: "a,,b" leaves kind 1 without a name and puts b at kind 2.
    // Prefer CoinNameOf, which checks the range.
    static inline std::vector<std::string> CoinName;   // by coin kind
    // ShortCoinText reads entries 4 and 8, so powers without a word need empty items as fillers:
    // ",,,,X,,,,Y" puts X at 4 and Y at 8.
    static inline std::vector<std::string> coinScale;  // unit word of 10^i at i
    // Has no checked getter here, so test an index against size() first. An empty LevelNameList
    // leaves one empty item, not an empty vector.
    static inline std::vector<std::string> LevelName;  // rank names
    // Null until a load succeeds, and without a Texts() to fall back on, so test it before use.
    // The same goes for DuanYuList.
    static inline std::shared_ptr<const MatchRuleXml> matchRule;
    static inline std::shared_ptr<const phraseTips> DuanYuList;
    static inline std::vector<std::string> nameArr;  // robot names, from nameList

    // Reads the three files; a file that is missing or does not read keeps what was there.
    static void Init();
    // The lobby texts, or an empty table (every text "") before Init found them.
    [[nodiscard]] static const ConstChinese& Texts();
    // A coin kind's name; "" for a kind without one.
    [[nodiscard]] static std::string CoinNameOf(int kind);
    // Unit word of 10^power; "" when the table has none.
    [[nodiscard]] static std::string CoinScale(int power);
    // A robot name drawn by a generator seeded with ranNum; "" without names.
    [[nodiscard]] static std::string GetRobtName(int ranNum);
};

class GameString {
  public:
    static inline std::shared_ptr<const CNString> cnString;
    // Loads the built-in "game/gameString" (never from the store); logs when it is missing.
    static void Init();
    // Gives an empty table while cnString is null. Do not store the reference: one taken before
    // Init stays on the empty table, and one taken later ends with its table when a new load
    // replaces it and nothing else holds it.
    [[nodiscard]] static const CNString& Texts();
};

class GameTip {
  public:
    // No value means no successful load yet; an empty list means a load without tips. Both give ""
    // from the getters.
    static inline std::optional<std::vector<Tip>> gameTips;
    static inline std::optional<std::vector<Tip>> generalTips;  // nothing fills it
    static void Init();
    // index counts from 0; anything outside the list, negative included, gives "".
    [[nodiscard]] static std::string GetGameTips(int index);
    [[nodiscard]] static std::string GetGeneralTips(int index);
    // A random tip; with two or more the last is never drawn.
    [[nodiscard]] static std::string GetGameTipsRand();
    [[nodiscard]] static std::string GetGeneralTipsRand();
};

// A coin amount short enough for a seat panel or a recharge form: from 100000000 in units of the
// coin scale's entry 8, from 10000 in units of entry 4, with one decimal; plain below.
[[nodiscard]] std::string ShortCoinText(std::int64_t v);

}  // namespace mj
